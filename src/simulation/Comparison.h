// Comparison: two simulations of one automaton from the same start, each with its own medium,
// stepped together, and how many cells differ between them after every step: the damage curve
// of damage-spreading studies. Qt-free.
#pragma once

#include "simulation/Simulation.h"

#include <algorithm>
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
    // A switch carries the cells over but not their counts, which the start's history records.
    sim.recountActive();
    return {};
}

/// Two simulations stepped together, or the first one alone (`compared()` false): a run with
/// nothing to compare keeps no damage curve and steps one lattice.
template <class A>
class Comparison {
public:
    using Sim = Simulation<A>;
    using Medium = SideMedium<A>;
    static constexpr int kSides = 2;

    /// Both sides order their lattice calls as `order` says.
    explicit Comparison(CallOrder order = A::kDefaultOrder) : order_(order), sides_{Sim(order), Sim(order)} {}

    const Sim& side(int k) const { return sides_[static_cast<std::size_t>(k)]; }
    /// For starts and switches that a caller words itself; follow them with `restart`.
    Sim& side(int k) { return sides_[static_cast<std::size_t>(k)]; }

    /// Whether the second side runs beside the first.
    bool compared() const { return compared_; }
    void setCompared(bool compared) { compared_ = compared; }
    int sides() const { return compared_ ? kSides : 1; }

    /// Both sides from the same random draw: seeded with `seed`, the generator gives both the
    /// same cells, which each side's medium then steps.
    void startRandom(int columns, int rows, const typename Sim::Densities& densities, unsigned seed,
                     const Medium& first, const Medium& second) {
        const Medium media[kSides] = {first, second};
        compared_ = true;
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
        Sim started[kSides] = {Sim(order_), Sim(order_)};
        for (int k = 0; k < kSides; ++k)
            if (support::Result<> loaded = startSideFromFile(started[k], content, media[k]); !loaded) return loaded;
        for (int k = 0; k < kSides; ++k) sides_[static_cast<std::size_t>(k)] = std::move(started[k]);
        compared_ = true;
        restart();
        return {};
    }

    /// One step of every side, with their history entries and the damage entry.
    void step() {
        for (int k = 0; k < sides(); ++k) {
            side(k).step();
            side(k).recordCounters();
        }
        recordDamage();
    }

    /// Every side's history from one entry of its cells as they stand, and the damage curve
    /// from one entry: after a start, and after a clear.
    void restart() {
        damage_.clear();
        for (int k = 0; k < sides(); ++k) {
            side(k).restartHistory();
            side(k).recordCounters();
        }
        recordDamage();
    }

    /// The cells that differ between the two sides, one entry per picture from the start; none
    /// while one side runs alone.
    const std::vector<double>& damage() const { return damage_; }
    /// Appends the cells that differ now, while comparing.
    void recordDamage() {
        if (!compared_) return;
        damage_.push_back(static_cast<double>(
            differentCells(sides_[0].active().evolutionSpace(), sides_[1].active().evolutionSpace())));
    }
    /// Keeps the first `entries` entries of the damage curve: after going back.
    void truncateDamage(std::size_t entries) { damage_.resize(std::min(entries, damage_.size())); }
    void clearDamage() { damage_.clear(); }

private:
    CallOrder order_;
    Sim sides_[kSides];
    bool compared_ = true;
    std::vector<double> damage_;
};

}  // namespace simulation
