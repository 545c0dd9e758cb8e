// LifeModel: Tolvika's drawers' names for one Life-like simulation: set-ups, switches, files,
// counters and the population history.
#pragma once

#include "simulation/Automata.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace display {

/// What Tolvika's flat and isometric drawers share: their simulation (which they own, one each)
/// under the drawers' operation names. The rule texts are passed on as typed.
class LifeModel {
public:
    using Rule = simulation::LifeLike::Rule;

    int latticeType() const { return simulation_.latticeType(); }
    void setLatticeType(int type) { simulation_.setLatticeType(type); }
    int getCurrentTime() const { return simulation_.times(); }
    int getCounterAlive() const { return simulation_.counter(1); }
    int getCounterDeath() const { return simulation_.counter(0); }

    /// Random start of the plain lattice, which becomes active; drawn from `seed` when there is
    /// one (see simulation::Simulation::startRandom).
    void setupLattice(int columns, int rows, double death, double alive, std::string_view birth,
                      std::string_view survival, std::optional<unsigned> seed = std::nullopt) {
        simulation_.startRandom(columns, rows, rule(birth, survival), {death, alive}, seed);
    }
    /// Random start of the memory lattice, which becomes active.
    void setupLatticeWMemory(int columns, int rows, int tau, int functionType, double death, double alive,
                             std::string_view birth, std::string_view survival,
                             std::optional<unsigned> seed = std::nullopt) {
        simulation_.startRandomWithMemory(columns, rows, tau, functionType, rule(birth, survival), {death, alive},
                                          seed);
    }
    /// Loads a plain file into the plain lattice (then active). False, changing nothing, when it
    /// cannot be loaded.
    bool setupLatticeLifeFromFile(std::string_view birth, std::string_view survival,
                                  const std::filesystem::path& path) {
        return simulation_.startFromFile(path, automata::kPlainFile, rule(birth, survival), 0).ok();
    }
    /// Loads a memory file into the memory lattice (then active). False, changing nothing, when
    /// it cannot be loaded.
    bool setupLatticeLifeWMemoryFromFile(std::string_view birth, std::string_view survival,
                                         const std::filesystem::path& path, int functionType) {
        return simulation_.startFromFile(path, automata::kMemoryFile, rule(birth, survival), functionType).ok();
    }

    /// Makes the plain lattice active with a new rule; its cells are not carried over.
    void changeLatticeRule(std::string_view birth, std::string_view survival) {
        simulation_.changePlainRule(rule(birth, survival));
    }
    /// Makes the plain lattice active with the rule, carrying the cells over.
    void changeToLattice(std::string_view birth, std::string_view survival) {
        simulation_.switchToPlain(rule(birth, survival));
    }
    /// Makes the memory lattice active, carrying the cells over from the plain one when that was
    /// active; the memory then starts from those cells.
    void changeToLatticeWM(std::string_view birth, std::string_view survival, int tau, int functionType) {
        simulation_.switchToMemory(rule(birth, survival), tau, functionType);
    }

    /// Empties the active lattice only.
    void clear() { simulation_.clear(); }
    /// Writes the active lattice to `path`; false when the file cannot be written.
    bool saveCurrentLattice(const std::filesystem::path& path) const { return simulation_.save(path).ok(); }

    /// Population history: living cells, one entry per picture. The drawer's own list.
    const std::vector<double>& densityAlive() const { return simulation_.history(0); }
    void setDensityAlive(std::vector<double> history) { simulation_.setHistory(0, std::move(history)); }

    lifelike::LatticeLife& active() { return simulation_.active(); }
    const lifelike::LatticeLife& active() const { return simulation_.active(); }
    const lifelike::LatticeLife& plainLattice() const { return simulation_.plainLattice(); }
    const lifelike::LatticeLifeWMemory& memoryLattice() const { return simulation_.memoryLattice(); }
    simulation::LifeSimulation& simulation() { return simulation_; }
    const simulation::LifeSimulation& simulation() const { return simulation_; }

protected:
    LifeModel() : simulation_(simulation::kLifeLike) {}
    ~LifeModel() = default;

    static Rule rule(std::string_view birth, std::string_view survival) {
        return {std::string(birth), std::string(survival)};
    }

    simulation::LifeSimulation simulation_;
};

}  // namespace display
