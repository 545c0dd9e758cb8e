// ExcitableModel: Quendra's drawers' names for one excitable simulation: set-ups, switches,
// files, counters and the population history.
#pragma once

#include "simulation/Automata.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace display {

/// What Quendra's flat and isometric drawers share: their simulation (which they own, one each)
/// under the drawers' operation names. `order` is how the drawer orders its lattice calls.
class ExcitableModel {
public:
    using Rule = simulation::Excitable::Rule;

    int latticeType() const { return simulation_.latticeType(); }
    void setLatticeType(int type) { simulation_.setLatticeType(type); }
    int getCurrentTime() const { return simulation_.times(); }
    int getCounterRest() const { return simulation_.counter(0); }
    int getCounterExcited() const { return simulation_.counter(1); }
    int getCounterRefractory() const { return simulation_.counter(2); }

    /// Random start of the plain lattice, which becomes active; drawn from `seed` when there is
    /// one (see simulation::Simulation::startRandom).
    void setupLattice(int columns, int rows, double rest, double excited, double refractory, int theta1,
                      int theta2, std::optional<unsigned> seed = std::nullopt) {
        simulation_.startRandom(columns, rows, {theta1, theta2}, {rest, excited, refractory}, seed);
    }
    /// Random start of the memory lattice, which becomes active.
    void setupLatticeWM(int columns, int rows, int tau, int functionType, double rest, double excited,
                        double refractory, int theta1, int theta2, std::optional<unsigned> seed = std::nullopt) {
        simulation_.startRandomWithMemory(columns, rows, tau, functionType, {theta1, theta2},
                                          {rest, excited, refractory}, seed);
    }
    /// Loads a plain file into the plain lattice (then active). False, changing nothing, when it
    /// cannot be loaded.
    bool setupLatticeFromFile(int theta1, int theta2, const std::filesystem::path& path) {
        return simulation_.startFromFile(path, automata::kPlainFile, {theta1, theta2}, 0).ok();
    }
    /// Loads a memory file into the memory lattice (then active). False, changing nothing, when
    /// it cannot be loaded.
    bool setupLatticeWMFromFile(int functionType, int theta1, int theta2, const std::filesystem::path& path) {
        return simulation_.startFromFile(path, automata::kMemoryFile, {theta1, theta2}, functionType).ok();
    }

    /// Makes the plain lattice active with the thresholds, carrying the cells over.
    void changeToLattice(int theta1, int theta2) { simulation_.switchToPlain({theta1, theta2}); }
    /// Makes the memory lattice active, carrying the cells over from the plain one when that was
    /// active; the memory then starts from those cells.
    void changeToLatticeWM(int tau, int functionType, int theta1, int theta2) {
        simulation_.switchToMemory({theta1, theta2}, tau, functionType);
    }

    /// Empties the active lattice only.
    void clear() { simulation_.clear(); }
    /// Writes the active lattice to `path`; false when the file cannot be written.
    bool saveCurrentLattice(const std::filesystem::path& path) const { return simulation_.save(path).ok(); }

    /// Population history: cells at rest, excited and refractory, one entry per picture. The
    /// lists are the drawer's own; they stay valid for the drawer's life.
    const std::vector<double>& densityRest() const { return simulation_.history(0); }
    const std::vector<double>& densityExcited() const { return simulation_.history(1); }
    const std::vector<double>& densityRefractory() const { return simulation_.history(2); }

    excitable::Lattice& active() { return simulation_.active(); }
    const excitable::Lattice& active() const { return simulation_.active(); }
    const excitable::Lattice& plainLattice() const { return simulation_.plainLattice(); }
    const excitable::LatticeWMemory& memoryLattice() const { return simulation_.memoryLattice(); }
    simulation::ExcitableSimulation& simulation() { return simulation_; }
    const simulation::ExcitableSimulation& simulation() const { return simulation_; }

protected:
    explicit ExcitableModel(simulation::CallOrder order) : simulation_(order) {}
    ~ExcitableModel() = default;

    simulation::ExcitableSimulation simulation_;
};

}  // namespace display
