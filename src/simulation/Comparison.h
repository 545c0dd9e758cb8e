// Comparison: two simulations of one automaton from the same start, each with its own medium,
// stepped together, and how many cells differ between them after every step: the damage curve
// of damage-spreading studies. Qt-free.
#pragma once

#include "simulation/Simulation.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace simulation {

/// The medium of one side of a comparison: plain or with memory at `tau` and `functionType`,
/// under `rule`.
template <class A>
struct SideMedium {
    bool memory = false;
    int tau = 1;
    int functionType = 0;
    typename A::Rule rule{};
};

/// How many cells hold different states in `a` and `b`, which have the same shape.
inline std::size_t differentCells(const automata::Grid& a, const automata::Grid& b) {
    const std::span<const automata::Cell> x = a.cells();
    const std::span<const automata::Cell> y = b.cells();
    std::size_t count = 0;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) count += x[i] != y[i];
    return count;
}

/// Starts `sim` from file content in the medium `m`: a side whose medium is not the file's takes
/// the file's cells over as a switch of medium does (a memory side then remembers only them; a
/// memory file keeps its own depth). On failure `sim` is as startFromFile leaves it.
template <class A>
support::Result<> startSideFromFile(Simulation<A>& sim, automata::ConfigContent content, const SideMedium<A>& m) {
    const bool memoryFile = content.check.fileType == automata::kMemoryFile;
    if (support::Result<> loaded = sim.startFromFile(std::move(content), m.rule, m.functionType); !loaded)
        return loaded;
    if (m.memory)
        sim.switchToMemory(m.rule, memoryFile ? sim.memoryLattice().getTau() : m.tau, m.functionType);
    else if (memoryFile)
        sim.switchToPlain(m.rule);
    return {};
}

template <class A>
class Comparison {
public:
    using Sim = Simulation<A>;
    using Medium = SideMedium<A>;
    static constexpr int kSides = 2;

    const Sim& side(int k) const { return sides_[static_cast<std::size_t>(k)]; }

    /// Both sides from the same random draw: seeded with `seed`, the generator gives both the
    /// same cells, which each side's medium then steps.
    void startRandom(int columns, int rows, const typename Sim::Densities& densities, unsigned seed,
                     const Medium& first, const Medium& second) {
        const Medium media[kSides] = {first, second};
        for (int k = 0; k < kSides; ++k) {
            Sim& sim = sides_[static_cast<std::size_t>(k)];
            const Medium& m = media[k];
            if (m.memory)
                sim.startRandomWithMemory(columns, rows, m.tau, m.functionType, m.rule, densities, seed);
            else
                sim.startRandom(columns, rows, m.rule, densities, seed);
        }
        restart();
    }

    /// Both sides from the same file content, each in its own medium (see startSideFromFile).
    /// On failure nothing changes.
    support::Result<> startFromFile(const automata::ConfigContent& content, const Medium& first,
                                    const Medium& second) {
        const Medium media[kSides] = {first, second};
        Sim started[kSides];
        for (int k = 0; k < kSides; ++k)
            if (support::Result<> loaded = startSideFromFile(started[k], content, media[k]); !loaded) return loaded;
        for (int k = 0; k < kSides; ++k) sides_[static_cast<std::size_t>(k)] = std::move(started[k]);
        restart();
        return {};
    }

    /// One step of both sides, with their history entries and the damage entry.
    void step() {
        for (Sim& sim : sides_) {
            sim.step();
            sim.recordCounters();
        }
        recordDamage();
    }

    /// The cells that differ between the two sides, one entry per picture from the start.
    const std::vector<double>& damage() const { return damage_; }

private:
    void restart() {
        damage_.clear();
        for (Sim& sim : sides_) {
            sim.restartHistory();
            sim.recordCounters();
        }
        recordDamage();
    }

    void recordDamage() {
        damage_.push_back(static_cast<double>(
            differentCells(sides_[0].active().evolutionSpace(), sides_[1].active().evolutionSpace())));
    }

    Sim sides_[kSides];
    std::vector<double> damage_;
};

}  // namespace simulation
