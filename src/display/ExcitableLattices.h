// ExcitableLattices: what Quendra's flat and isometric drawers share: the two excitable
// lattices, their set-ups and switches, the counters and the population history.
#pragma once

#include "DrawerLattices.h"
#include "Lattice.h"
#include "LatticeWMemory.h"

#include <filesystem>
#include <vector>

namespace display {

class ExcitableLattices : public DrawerLattices<Lattice, LatticeWMemory> {
public:
    int getCounterRest() const { return active().counterRest(); }
    int getCounterExcited() const { return active().counterExcited(); }
    int getCounterRefractory() const { return active().counterRefractory(); }

    /// Random start of the plain lattice, which becomes active.
    void setupLattice(int columns, int rows, double rest, double excited, double refractory, int theta1,
                      int theta2);
    /// Random start of the memory lattice, which becomes active; the function type is set
    /// before sizing, so the memory table is built for it.
    void setupLatticeWM(int columns, int rows, int tau, int functionType, double rest, double excited,
                        double refractory, int theta1, int theta2);

    /// Makes the plain lattice active with the given thresholds, carrying the cells over.
    void changeToLattice(int theta1, int theta2);

    /// Population history: cells at rest, excited and refractory, one entry per picture.
    /// The lists are the drawer's own; they stay valid for the drawer's life.
    const std::vector<double>& densityRest() const { return densityRest_; }
    const std::vector<double>& densityExcited() const { return densityExcited_; }
    const std::vector<double>& densityRefractory() const { return densityRefractory_; }

protected:
    ExcitableLattices() = default;
    ~ExcitableLattices() = default;

    /// Loads a plain file into the plain lattice, which becomes active. False when the file
    /// cannot be loaded; the drawer is then unchanged, the active lattice included.
    bool loadPlain(int theta1, int theta2, const std::filesystem::path& path);
    /// Loads a memory file into the memory lattice, which becomes active.
    bool loadMemory(int functionType, int theta1, int theta2, const std::filesystem::path& path);

    /// Makes the memory lattice active, carrying the cells over from the plain one when that
    /// was active. `typeFirst` sets the function type before the depth instead of after the
    /// thresholds (the two drawers order these calls differently).
    void switchToMemory(int tau, int functionType, int theta1, int theta2, bool typeFirst);

    void clearHistory();
    /// Appends the active lattice's counters to the three lists.
    void recordCounters();

private:
    std::vector<double> densityRest_;
    std::vector<double> densityExcited_;
    std::vector<double> densityRefractory_;
};

}  // namespace display
