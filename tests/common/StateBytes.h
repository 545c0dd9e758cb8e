// The whole state of a simulation as bytes, for tests that find repeats by keeping every state.
#pragma once

#include "simulation/Simulation.h"

#include <algorithm>
#include <string>

namespace testing_support {

/// The lattice kind, the cells and, with memory, how far the history has filled and every
/// entry: two simulations step alike from here on exactly when these bytes are equal.
template <class A>
std::string stateBytes(const simulation::Simulation<A>& sim) {
    std::string bytes(1, static_cast<char>(sim.latticeType()));
    auto append = [&](const automata::Grid& grid) {
        for (const automata::Cell cell : grid.cells()) bytes.push_back(static_cast<char>(cell));
    };
    append(sim.active().evolutionSpace());
    if (sim.latticeType() != simulation::kPlain) {
        const auto& memory = sim.memoryLattice();
        bytes.push_back(static_cast<char>(std::min(memory.times(), memory.getTau() - 1)));
        for (int entry = 0; entry < memory.getTau(); ++entry) append(memory.history().layer(entry));
    }
    return bytes;
}

}  // namespace testing_support
