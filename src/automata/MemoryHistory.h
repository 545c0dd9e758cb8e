// MemoryHistory: the last tau states of every cell, and the step with memory built on it.
#pragma once

#include "automata/Grid.h"
#include "automata/Limits.h"
#include "automata/TorusStep.h"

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
/// takes tau + States - 1 bytes per cell; with three states at a depth of at most
/// HistoryRow::kPackedTau, both counts share one plane (HistoryRow::packed), tau + 1.
///
/// A history just reset holds its first entry alone (every other entry is 0) and takes no more
/// than that entry's plane until something reads or steps it: a packed engine
/// (automata::PackedLattice) that steps the lattice instead never makes the byte planes.
template <int States>
class MemoryHistory {
public:
    int tau() const { return tau_; }

    /// Logical entry `entry` (0 oldest .. tau-1 newest) of every cell.
    const Grid& layer(int entry) const {
        makePlanes();
        return planes_[slot(entry)];
    }

    /// Whether the history holds its first entry alone, as reset() left it, every other entry 0;
    /// that entry is then firstEntry(), and no plane is made yet.
    bool holdsFirstEntryOnly() const { return !first_.cells().empty(); }
    const Grid& firstEntry() const { return first_; }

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
        tau_ = tau;
        start_ = 0;
        planes_.clear();
        for (auto& plane : counts_) LineVector<std::uint8_t>().swap(plane);
        if (current.size() == 0) {
            // No cells to keep apart from the planes.
            planes_.assign(static_cast<std::size_t>(tau), Grid(current.columns(), current.rows()));
            first_ = Grid();
            return;
        }
        first_ = current;
    }

    /// Takes `layers` (oldest first, each shaped like the lattice, codes 0..States-1) as the
    /// whole history.
    void adopt(std::vector<Grid> layers) {
        assert(!layers.empty() && static_cast<int>(layers.size()) <= kMaxTau);
        planes_ = std::move(layers);
        tau_ = static_cast<int>(planes_.size());
        first_ = Grid();
        start_ = 0;
        recount();
    }

    /// Writes every entry in place, oldest first, by `fill(entry, grid)`, and the counts by
    /// `fillCounts(k, row, counts)`, which writes how many entries of each cell of row `row` hold
    /// state k + 1: for an engine that stepped a copy of the history elsewhere and kept its
    /// counts. The shape and depth stay.
    template <class Fill, class FillCounts>
    void rewrite(Fill fill, FillCounts fillCounts) {
        makePlanes();
        start_ = 0;
        for (int entry = 0; entry < tau(); ++entry) fill(entry, planes_[static_cast<std::size_t>(entry)]);
        const Grid& shape = planes_.front();
        const auto columns = static_cast<std::size_t>(shape.columns());
        std::vector<std::uint8_t> second(packed() ? columns : 0);
        for (int r = 0; r < shape.rows(); ++r) {
            const std::size_t at = static_cast<std::size_t>(r) * columns;
            if (packed()) {
                // Both counts in one byte, state 2's in the high four bits.
                std::uint8_t* both = counts_[0].data() + at;
                fillCounts(0, r, both);
                fillCounts(1, r, second.data());
                for (std::size_t x = 0; x < columns; ++x) both[x] = static_cast<std::uint8_t>(both[x] + 16 * second[x]);
                continue;
            }
            for (int k = 0; k + 1 < States; ++k) fillCounts(k, r, counts_[static_cast<std::size_t>(k)].data() + at);
        }
    }

    /// Sets entry `entry` of the cell at `column`, `row` to `state` (0..States-1), keeping the
    /// counts.
    void setEntry(int entry, int column, int row, Cell state) {
        assert(entry >= 0 && entry < tau() && "an entry of the history");
        makePlanes();
        Grid& plane = planes_[slot(entry)];
        const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(plane.columns()) +
                                  static_cast<std::size_t>(column);
        pushRow<States>(&state, at(plane.cells().data(), index), 1);
    }

    /// The entry that holds the current grid after `times` steps: the steps of the filling
    /// phase are recorded one entry each, later ones pushed in as the newest.
    int entryOfStep(int times) const { return std::clamp(times, 0, tau() - 1); }

    /// Every entry of every cell 0.
    void clear() {
        if (holdsFirstEntryOnly()) {
            first_.fill(0);
            return;
        }
        for (Grid& plane : planes_) plane.fill(0);
        for (auto& plane : counts_) std::fill(plane.begin(), plane.end(), 0);
    }

    /// One step with memory. `times` is the step count before the step; `choiceTau` the depth
    /// the caller's choice was made for. `step(historyRow, choosing)` makes the step on `grid` in
    /// place (and advances the count), writing row r's next states also into `historyRow(r)`, a
    /// HistoryRow whose counts it keeps (a null entry when nothing is recorded); when `choosing`,
    /// every row is first to take the state its history chooses, from the counts and newest
    /// entries of the same HistoryRow (states other than 1..States-1 count as state 0).
    /// `newestInGrid` tells that the grid holds the newest entries, which the choice then reads
    /// from the row it rewrites (`newest` is the grid row). Returns whether the grid holds the
    /// newest entries after the step.
    ///
    /// While the history fills (times + 1 < tau) the step is plain and its result is recorded as
    /// entry times + 1. Afterwards each cell is first replaced from its history, then stepped,
    /// and the result pushed in as the newest entry, the oldest leaving.
    template <class Step>
    bool evolve(Grid& grid, int times, int choiceTau, bool newestInGrid, Step step) {
        const auto noRow = [](int) { return HistoryRow<States>{}; };
        makePlanes();
        const bool sized = tau() >= 1 && planes_.front().sameShape(grid) && choiceTau == tau();
        assert(sized && "the history and its choice must be sized with the grid");
        if (!sized) {
            step(noRow, false);
            return false;
        }
        if (times < tau() - 1) {
            // A step count set below -1 names no entry; nothing is recorded then.
            if (times < -1) {
                step(noRow, false);
                return false;
            }
            Grid& entry = planes_[slot(times + 1)];
            step([&](int r) { return rowOf(entry, entry, r); }, false);
            return times + 1 == tau() - 1;
        }
        // With tau 1 the newest plane is also the oldest; a row is always chosen from before it
        // is overwritten.
        Grid& oldest = planes_[slot(0)];
        const Grid& newest = newestInGrid ? grid : planes_[slot(tau() - 1)];
        step([&](int r) { return rowOf(newest, oldest, r); }, true);
        start_ = (start_ + 1) % tau();
        return true;
    }

private:
    // The planes of a history that held its first entry alone: that entry, every other 0.
    void makePlanes() const {
        if (!holdsFirstEntryOnly()) return;
        planes_.assign(static_cast<std::size_t>(tau_), Grid(first_.columns(), first_.rows()));
        sizeCounts(first_.size());
        const Grid first = std::move(first_);
        first_ = Grid();
        record(0, first);
    }

    // The count planes worked out afresh from the entries.
    void recount() {
        const std::size_t cells = planes_.front().size();
        sizeCounts(cells);
        for (const Grid& plane : planes_) {
            std::span<const Cell> in = plane.cells();
            if (packed()) {
                std::uint8_t* count = counts_[0].data();
                for (std::size_t x = 0; x < cells; ++x)
                    count[x] = static_cast<std::uint8_t>(count[x] + packedCountOf(in[x]));
                continue;
            }
            for (int s = 1; s < States; ++s) {
                std::uint8_t* count = counts_[static_cast<std::size_t>(s - 1)].data();
                for (std::size_t x = 0; x < cells; ++x) count[x] += (in[x] == s);
            }
        }
    }

    // Whether both counts share counts_[0] (HistoryRow::packed).
    bool packed() const { return States == 3 && tau() <= HistoryRow<States>::kPackedTau; }

    // Zeroed count planes of `cells` bytes for the current depth; a plane the layout does not
    // use holds no memory.
    void sizeCounts(std::size_t cells) const {
        for (std::size_t k = 0; k < counts_.size(); ++k) {
            if (k > 0 && packed())
                LineVector<std::uint8_t>().swap(counts_[k]);
            else
                counts_[k].assign(cells, 0);
        }
    }

    std::size_t slot(int entry) const {
        return static_cast<std::size_t>((start_ + entry) % tau());
    }

    // Row r of the history whose newest entries are in `newest` and whose next ones replace
    // those of `entry`.
    HistoryRow<States> rowOf(const Grid& newest, Grid& entry, int r) {
        const std::size_t columns = static_cast<std::size_t>(entry.columns());
        const std::size_t offset = static_cast<std::size_t>(r) * columns;
        HistoryRow<States> row = at(entry.cells().data(), offset);
        row.newest = newest.cells().data() + offset;
        row.ahead = r + 1 < entry.rows() ? static_cast<std::ptrdiff_t>(columns) : 0;
        return row;
    }

    // The cell `index` of `plane` (row by row) and its counts.
    HistoryRow<States> at(Cell* plane, std::size_t index) const {
        HistoryRow<States> row;
        row.entry = plane + index;
        row.packed = packed();
        row.counts[0] = counts_[0].data() + index;
        if (!row.packed)
            for (int s = 2; s < States; ++s)
                row.counts[static_cast<std::size_t>(s - 1)] = counts_[static_cast<std::size_t>(s - 1)].data() + index;
        return row;
    }

    void record(int entry, const Grid& grid) const {
        pushRow<States>(grid.cells().data(), at(planes_[slot(entry)].cells().data(), 0), grid.size());
    }

    // Mutable for makePlanes(): a history holding its first entry alone reads as its planes.
    mutable std::vector<Grid> planes_;
    mutable Grid first_;
    int tau_ = 0;
    int start_ = 0;  // plane of logical entry 0
    // A plane per state 1..States-1, or the packed plane alone.
    mutable std::array<LineVector<std::uint8_t>, States - 1> counts_;
};

}  // namespace automata
