// MemoryHistory: the last tau states of every cell, and the step with memory built on it.
#pragma once

#include "Grid.h"
#include "Limits.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace automata {

/// The history of every cell of a lattice with `States` states: `tau` entries per cell, entry 0
/// the oldest and entry tau-1 the newest. Stored as tau grid-sized planes used as a ring, so
/// that shifting every cell's history is a change of one index, with a plane per state 1..States-1
/// counting how often each cell's history holds that state, kept up to date as entries change.
/// A step with memory therefore costs the same per cell whatever tau is.
template <int States>
class MemoryHistory {
public:
    int tau() const { return static_cast<int>(planes_.size()); }

    /// Logical entry `entry` (0 oldest .. tau-1 newest) of every cell.
    const Grid& layer(int entry) const { return planes_[slot(entry)]; }

    /// Every layer, oldest first.
    std::vector<const Grid*> layers() const {
        std::vector<const Grid*> all;
        for (int entry = 0; entry < tau(); ++entry) all.push_back(&layer(entry));
        return all;
    }

    /// A history of depth `tau` for grids shaped like `current`: every entry 0, then entry 0
    /// of each cell set to its state in `current`.
    void reset(int tau, const Grid& current) {
        assert(tau >= 1 && tau <= kMaxTau && "a history holds 1 to kMaxTau entries");
        planes_.assign(static_cast<std::size_t>(tau), Grid(current.columns(), current.rows()));
        start_ = 0;
        for (auto& plane : counts_) plane.assign(current.size(), 0);
        record(0, current);
    }

    /// Takes `layers` (oldest first, each shaped like the lattice, codes 0..States-1) as the
    /// whole history.
    void adopt(std::vector<Grid> layers) {
        assert(!layers.empty() && static_cast<int>(layers.size()) <= kMaxTau);
        planes_ = std::move(layers);
        start_ = 0;
        const std::size_t cells = planes_.front().size();
        for (auto& plane : counts_) plane.assign(cells, 0);
        for (const Grid& plane : planes_) {
            std::span<const Cell> in = plane.cells();
            for (int s = 1; s < States; ++s) {
                std::uint8_t* count = counts_[static_cast<std::size_t>(s - 1)].data();
                for (std::size_t x = 0; x < cells; ++x) count[x] += (in[x] == s);
            }
        }
    }

    /// Every entry of every cell 0.
    void clear() {
        for (Grid& plane : planes_) plane.fill(0);
        for (auto& plane : counts_) std::fill(plane.begin(), plane.end(), 0);
    }

    /// Index into a choice table for the counts of states 1..States-1 in a history: the count
    /// of state s weighs (tau+1)^(s-1). The count of state 0 follows from the others.
    int choiceIndex(const std::array<int, States - 1>& counts) const {
        int index = 0;
        for (int s = States - 2; s >= 0; --s) index = index * (tau() + 1) + counts[static_cast<std::size_t>(s)];
        return index;
    }
    int choiceTableSize() const {
        int size = 1;
        for (int s = 1; s < States; ++s) size *= tau() + 1;
        return size;
    }

    /// One step with memory. `times` is the step count before the step; `plainStep` makes the
    /// ordinary step on `grid` (and advances the count). `choice`, indexed by `choiceIndex`,
    /// holds the state a history chooses, or -1 where it decides nothing and the cell takes its
    /// newest entry.
    ///
    /// While the history fills (times + 1 < tau) the step is plain and its result is recorded as
    /// entry times + 1. Afterwards each cell is first replaced from its history, then stepped,
    /// and the result pushed in as the newest entry, the oldest leaving.
    template <class PlainStep>
    void evolve(Grid& grid, int times, std::span<const Cell> choice, PlainStep plainStep) {
        const bool sized = tau() >= 1 && planes_.front().sameShape(grid) &&
                           static_cast<int>(choice.size()) == choiceTableSize();
        assert(sized && "the history must be sized with the grid");
        if (!sized) {
            plainStep();
            return;
        }
        if (times < tau() - 1) {
            plainStep();
            // A step count set below -1 names no entry; nothing is recorded then.
            if (times >= -1) record(times + 1, grid);
            return;
        }
        applyChoice(grid, choice);
        plainStep();
        push(grid);
    }

private:
    std::size_t slot(int entry) const {
        return static_cast<std::size_t>((start_ + entry) % tau());
    }

    // Overwrites `plane` with `grid`, keeping the counts, in one pass over the cells.
    void overwrite(Grid& plane, const Grid& grid) {
        Cell* old = plane.cells().data();
        const Cell* now = grid.cells().data();
        const std::size_t cells = grid.size();
        std::uint8_t* c1 = counts_[0].data();
        if constexpr (States == 2) {
            for (std::size_t x = 0; x < cells; ++x) {
                c1[x] = static_cast<std::uint8_t>(c1[x] + (now[x] == 1) - (old[x] == 1));
                old[x] = now[x];
            }
        } else {
            static_assert(States == 3, "history counts written for two and three states");
            std::uint8_t* c2 = counts_[1].data();
            for (std::size_t x = 0; x < cells; ++x) {
                c1[x] = static_cast<std::uint8_t>(c1[x] + (now[x] == 1) - (old[x] == 1));
                c2[x] = static_cast<std::uint8_t>(c2[x] + (now[x] == 2) - (old[x] == 2));
                old[x] = now[x];
            }
        }
    }

    void record(int entry, const Grid& grid) { overwrite(planes_[slot(entry)], grid); }

    // The oldest plane takes the new states and becomes the newest.
    void push(const Grid& grid) {
        overwrite(planes_[slot(0)], grid);
        start_ = (start_ + 1) % tau();
    }

    // Undecided histories (-1) keep their newest entry. Chosen without a branch: ties are
    // common and come in no pattern a branch predictor could learn.
    static Cell chosenOrNewest(Cell chosen, Cell newest) {
        const auto undecided = static_cast<Cell>(chosen >> 7);  // all ones for -1
        return static_cast<Cell>((newest & undecided) | (chosen & ~undecided));
    }

    void applyChoice(Grid& grid, std::span<const Cell> choice) {
        Cell* cells = grid.cells().data();
        const Cell* newest = layer(tau() - 1).cells().data();
        const std::size_t n = grid.size();
        const std::uint8_t* c1 = counts_[0].data();
        if constexpr (States == 2) {
            for (std::size_t x = 0; x < n; ++x) cells[x] = chosenOrNewest(choice[c1[x]], newest[x]);
        } else {
            static_assert(States == 3, "choice lookup written for two and three states");
            const std::uint8_t* c2 = counts_[1].data();
            const std::size_t weight = static_cast<std::size_t>(tau()) + 1;
            for (std::size_t x = 0; x < n; ++x)
                cells[x] = chosenOrNewest(choice[c1[x] + c2[x] * weight], newest[x]);
        }
    }

    std::vector<Grid> planes_;
    int start_ = 0;  // plane of logical entry 0
    std::array<std::vector<std::uint8_t>, States - 1> counts_;
};

}  // namespace automata
