// MemoryHistory: the last tau states of every cell, and the step with memory built on it.
#pragma once

#include "automata/Grid.h"
#include "automata/Limits.h"

#include <algorithm>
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
/// A step with memory therefore costs the same per cell whatever tau is, and the whole history
/// takes tau + States - 1 bytes per cell.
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

    /// Sets entry `entry` of the cell at `column`, `row` to `state` (0..States-1), keeping the
    /// counts.
    void setEntry(int entry, int column, int row, Cell state) {
        assert(entry >= 0 && entry < tau() && "an entry of the history");
        Grid& plane = planes_[slot(entry)];
        const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(plane.columns()) +
                                  static_cast<std::size_t>(column);
        overwrite(plane.cells().data() + index, &state, index, 1);
    }

    /// The entry that holds the current grid after `times` steps: the steps of the filling
    /// phase are recorded one entry each, later ones pushed in as the newest.
    int entryOfStep(int times) const { return std::clamp(times, 0, tau() - 1); }

    /// Every entry of every cell 0.
    void clear() {
        for (Grid& plane : planes_) plane.fill(0);
        for (auto& plane : counts_) std::fill(plane.begin(), plane.end(), 0);
    }

    /// One step with memory. `times` is the step count before the step; `plainStep(before,
    /// after)` makes the ordinary step on `grid` in place (and advances the count), calling
    /// `before(r)` on each row r before its cells are read as neighbours and `after(r)` once row
    /// r holds its next states (TorusLattice::stepGrids). `choose(out, counts, newest, columns)`
    /// writes into `out` the state each cell of a row takes from its history: counts[s - 1]
    /// holds how many entries of each history are in state s (1..States-1; the others count as
    /// state 0), `newest` the newest entries; `choiceTau` is the depth `choose` was made for.
    ///
    /// While the history fills (times + 1 < tau) the step is plain and its result is recorded as
    /// entry times + 1. Afterwards each cell is first replaced from its history, then stepped,
    /// and the result pushed in as the newest entry, the oldest leaving. Both phases and the
    /// push run row by row inside the one pass of the step, while each row is warm.
    template <class Choose, class PlainStep>
    void evolve(Grid& grid, int times, int choiceTau, Choose choose, PlainStep plainStep) {
        const auto nothing = [](int) {};
        const bool sized = tau() >= 1 && planes_.front().sameShape(grid) && choiceTau == tau();
        assert(sized && "the history and its choice must be sized with the grid");
        if (!sized) {
            plainStep(nothing, nothing);
            return;
        }
        if (times < tau() - 1) {
            // A step count set below -1 names no entry; nothing is recorded then.
            if (times < -1) {
                plainStep(nothing, nothing);
                return;
            }
            Grid& entry = planes_[slot(times + 1)];
            plainStep(nothing, [&](int r) { overwriteRow(entry, grid, r); });
            return;
        }
        // With tau 1 the newest plane is also the oldest; a row is always chosen from before it
        // is overwritten.
        Grid& oldest = planes_[slot(0)];
        const Grid& newest = planes_[slot(tau() - 1)];
        const int columns = grid.columns();
        plainStep([&](int r) { choose(grid[r], countsOf(r), newest[r], columns); },
                  [&](int r) { overwriteRow(oldest, grid, r); });
        start_ = (start_ + 1) % tau();
    }

private:
    std::size_t slot(int entry) const {
        return static_cast<std::size_t>((start_ + entry) % tau());
    }

    std::array<const std::uint8_t*, States - 1> countsOf(int r) const {
        std::array<const std::uint8_t*, States - 1> rows{};
        const std::size_t offset = static_cast<std::size_t>(r) * static_cast<std::size_t>(planes_.front().columns());
        for (int s = 1; s < States; ++s) rows[static_cast<std::size_t>(s - 1)] = counts_[static_cast<std::size_t>(s - 1)].data() + offset;
        return rows;
    }

    // Overwrites row r of `plane` with row r of `grid`, keeping the counts.
    void overwriteRow(Grid& plane, const Grid& grid, int r) {
        const std::size_t offset = static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns());
        overwrite(plane.cells().data() + offset, grid[r], offset, static_cast<std::size_t>(grid.columns()));
    }

    // Overwrites the `n` cells at `old` with those at `now`, cells `first`.. of the planes, in
    // one pass that keeps the counts.
    void overwrite(Cell* __restrict old, const Cell* __restrict now, std::size_t first, std::size_t n) {
        std::uint8_t* __restrict c1 = counts_[0].data() + first;
        if constexpr (States == 2) {
            for (std::size_t x = 0; x < n; ++x) {
                c1[x] = static_cast<std::uint8_t>(c1[x] + (now[x] == 1) - (old[x] == 1));
                old[x] = now[x];
            }
        } else {
            static_assert(States == 3, "history counts written for two and three states");
            std::uint8_t* __restrict c2 = counts_[1].data() + first;
            for (std::size_t x = 0; x < n; ++x) {
                c1[x] = static_cast<std::uint8_t>(c1[x] + (now[x] == 1) - (old[x] == 1));
                c2[x] = static_cast<std::uint8_t>(c2[x] + (now[x] == 2) - (old[x] == 2));
                old[x] = now[x];
            }
        }
    }

    void record(int entry, const Grid& grid) {
        overwrite(planes_[slot(entry)].cells().data(), grid.cells().data(), 0, grid.size());
    }

    std::vector<Grid> planes_;
    int start_ = 0;  // plane of logical entry 0
    std::array<std::vector<std::uint8_t>, States - 1> counts_;
};

}  // namespace automata
