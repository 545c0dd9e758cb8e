// TorusLattice: what both automata share: the grids, sizes, per-state counters, step count,
// random start and the synchronous torus step.
#pragma once

#include "automata/ConfigFile.h"
#include "automata/Grid.h"
#include "automata/Limits.h"
#include "automata/MemoryHistory.h"
#include "automata/TorusStep.h"
#include "support/Trace.h"
#include "support/Result.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <filesystem>

namespace automata {

/// A lattice of cells with `States` states (codes 0..States-1) closed into a torus. Owns its
/// grid, which a step updates in place: the grid returned by `evolutionSpace()` keeps its
/// identity for the lattice's life, and its row pointers stay valid until the next
/// `setDimensions` or load, so a reader that took them before a step reads the new states
/// through them after it.
///
/// What every automaton's lattice offers alike is here too, virtual so that a lattice with
/// memory (automata::MemoryLattice) keeps its history in step through either type: resizing,
/// clearing, edits, the step, and files in `Format`.
template <int States, const FileFormat& Format>
class TorusLattice {
public:
    static_assert(States >= 2);
    static constexpr int kStates = States;

    virtual ~TorusLattice() = default;

    /// New zeroed grids of `columns` × `rows` (each at least 2). Counters, step count and
    /// rule are unchanged.
    virtual void setDimensions(int columns, int rows) { resizeGrids(columns, rows); }

    /// Every cell in state 0; the step count is unchanged.
    virtual void clear() { clearGrids(); }

    /// One synchronous step; recounts and adds 1 to the step count.
    virtual void evolution() = 0;

    /// Sets the cell at `column`, `row` (row 0 the grid's first row) to `state`, as a user's
    /// edit between steps: the counters follow, the step count does not. False, changing
    /// nothing, outside the lattice or for a code the automaton does not have.
    virtual bool setCell(int column, int row, int state) { return setGridCell(column, row, state); }

    /// Writes the grid as a plain file (a memory lattice: a memory file). False when the file
    /// cannot be written; an existing file is then left as it was.
    bool save(const std::filesystem::path& path) const { return write(path).ok(); }
    /// As `save`, with the reason of a failure.
    virtual support::Result<> write(const std::filesystem::path& path) const { return writePlain(path, Format); }

    /// Loads a plain file (a memory lattice: a memory file): the file's size and grid, step
    /// count 0, counters recounted. The file is read and checked whole first; on failure the
    /// lattice is left as it was.
    bool loadSpaceFromFile(const std::filesystem::path& path) {
        support::Result<ConfigContent> content = readConfigFile(path, Format, fileKind());
        return content && load(std::move(*content)).ok();
    }
    /// Takes the content of a file already read and checked whole, of the kind this lattice
    /// holds; on failure, with the reason, the lattice is left as it was.
    virtual support::Result<> load(ConfigContent&& content) { return adoptPlain(std::move(content)); }
    /// The kind of file this lattice saves and loads: kPlainFile or kMemoryFile.
    virtual int fileKind() const { return kPlainFile; }

    static const FileFormat& format() { return Format; }

    /// Number of columns.
    int getRing() const { return evolutionSpace_.columns(); }
    /// Number of rows.
    int getLines() const { return evolutionSpace_.rows(); }

    int times() const { return times_; }
    void setTimes(int times) { times_ = times; }

    const Grid& evolutionSpace() const { return evolutionSpace_; }

    /// Cells counted in `state` after the last random start, clear, step or load.
    int counter(int state) const { return counters_[static_cast<std::size_t>(state)]; }

    /// Copies every cell of `grid`, which must have this lattice's shape. Counters and the step
    /// count are left as they are. Virtual, so that a lattice with memory learns that its grid
    /// no longer matches its history.
    virtual void changeSpace(const Grid& grid) {
        assert(grid.sameShape(evolutionSpace_) && "changeSpace takes a grid of the lattice's shape");
        if (!grid.sameShape(evolutionSpace_)) return;
        std::copy(grid.cells().begin(), grid.cells().end(), evolutionSpace_.cells().begin());
    }

    /// Every counter at once, state 0 first.
    const std::array<int, States>& counters() const { return counters_; }

    /// Takes the outcome of steps made on a copy of this lattice elsewhere (a packed engine):
    /// `fill(grid)` writes the cells into the grid in place, and the counters and step count
    /// become those given. The grid keeps its shape and identity.
    template <class Fill>
    void takeSteps(const std::array<int, States>& counters, int times, Fill fill) {
        fill(evolutionSpace_);
        counters_ = counters;
        times_ = times;
    }

    /// Whether (`column`, `row`) names a cell of the lattice.
    bool contains(int column, int row) const {
        return column >= 0 && row >= 0 && column < getRing() && row < getLines();
    }

    /// Counts the cells again: for cells that came in whole from elsewhere, whose counters would
    /// otherwise follow only at the next step.
    void recount() {
        counters_ = {};
        for (int r = 0; r < evolutionSpace_.rows(); ++r) countStates<States>(evolutionSpace_.row(r), counters_);
    }

protected:
    TorusLattice() = default;
    TorusLattice(const TorusLattice&) = default;
    TorusLattice& operator=(const TorusLattice&) = default;

    /// Called at the end of every random start, for what a subclass keeps beside the grid.
    virtual void randomStarted() {}

    /// A new zeroed grid of the given size; counters, step count and rule are unchanged.
    void resizeGrids(int columns, int rows) {
        assert(columns >= kMinSide && rows >= kMinSide && "a torus step needs two rows and two columns");
        support::trace("Poniendo dim %dx%d\n", rows, columns);
        evolutionSpace_.resize(columns, rows);
        scratch_.resize(columns);
    }

    /// Every cell 0, counted as such; the step count is unchanged.
    void clearGrids() {
        evolutionSpace_.fill(0);
        counters_ = {};
        counters_[0] = static_cast<int>(evolutionSpace_.size());
    }

    /// Random start: cells row by row, each from one draw r = rand() / 2^31 in [0, 1); the cell
    /// takes the first state s with r <= upTo[s], else the last state. Resets the step count,
    /// then tells `randomStarted`.
    void randomFill(const std::array<double, States - 1>& upTo) {
        counters_ = {};
        for (Cell& cell : evolutionSpace_.cells()) {
            const double r = std::rand() / 2147483648.0;
            int state = 0;
            while (state < States - 1 && !(r <= upTo[static_cast<std::size_t>(state)])) ++state;
            cell = static_cast<Cell>(state);
            ++counters_[static_cast<std::size_t>(state)];
        }
        times_ = 0;
        randomStarted();
    }

    /// Sets one cell, outside any step, keeping the counters; the step count is unchanged.
    /// False, and nothing changes, for a cell outside the lattice or a code outside 0..States-1.
    bool setGridCell(int column, int row, int state) {
        if (!contains(column, row) || state < 0 || state >= States) return false;
        Cell& cell = evolutionSpace_[row][column];
        const int old = cell;
        if (old >= 0 && old < States) --counters_[static_cast<std::size_t>(old)];
        ++counters_[static_cast<std::size_t>(state)];
        cell = static_cast<Cell>(state);
        return true;
    }


    /// One synchronous step made in place by `rule`, which writes the next states of a whole
    /// row from its RowSums and returns how many cells of the row it left in each state
    /// (std::array<int, States>); the counters become those counts and the step count advances.
    /// `RowRule::kReadsUpperBits` says whether the rule reads RowSums::midUpperBits.
    template <class RowRule>
    void stepGrids(const RowRule& rule) {
        stepRows<RowRule::kReadsUpperBits>([](int) {}, [&rule](int, Cell* cells, const RowSums& sums, int) {
            return rule(cells, sums);
        });
    }

    /// The step of stepGrids with the rows in the caller's hands (see stepInPlace):
    /// `prepareRow(r)` may rewrite row r before its cells are read as neighbours, and
    /// `stepRow(r, cells, sums, alongside)` writes row r's next states, prepares row `alongside`
    /// unless it is -1, and returns row r's counts of each state. `UpperBits` says whether
    /// `stepRow` reads RowSums::midUpperBits.
    template <bool UpperBits, class PrepareRow, class StepRow>
    void stepRows(PrepareRow prepareRow, StepRow stepRow) {
        counters_ = {};
        stepInPlace<UpperBits>(evolutionSpace_, scratch_, prepareRow,
                               [&](int r, Cell* cells, const RowSums& sums, int alongside) {
                                   const std::array<int, States> counts = stepRow(r, cells, sums, alongside);
                                   for (int s = 0; s < States; ++s)
                                       counters_[static_cast<std::size_t>(s)] += counts[static_cast<std::size_t>(s)];
                               });
        ++times_;
    }

    support::Result<> writePlain(const std::filesystem::path& path, const FileFormat& format) const {
        return writePlainFile(path, format, evolutionSpace_);
    }

    /// Takes a plain file's content, read and checked whole: its size and grid, step count 0,
    /// counters recounted. Fails, changing nothing, for a memory file's content.
    support::Result<> adoptPlain(ConfigContent&& content) {
        if (content.check.fileType != kPlainFile) return wrongKind(kPlainFile, Format);
        resizeGrids(content.grid.columns(), content.grid.rows());
        evolutionSpace_ = std::move(content.grid);
        times_ = 0;
        recount();
        support::trace("Dimensiones %d x %d\n", getLines(), getRing());
        return {};
    }

    support::Result<> writeMemory(const std::filesystem::path& path, const FileFormat& format,
                                  const MemoryHistory<States>& history) const {
        return writeMemoryFile(path, format, history.layers(), evolutionSpace_);
    }

    /// Takes a memory file's content, read and checked whole: the file's history replaces
    /// `history`, then `resize(columns, rows)` sizes the lattice for it (grids and memory table;
    /// the history is already in place, so none is built only to be dropped), the file's grid
    /// comes in, the step count becomes tau and the counters are recounted. The caller rebuilds
    /// its table. Fails, changing nothing, for a plain file's content.
    template <class Resize>
    support::Result<> adoptMemory(ConfigContent&& content, MemoryHistory<States>& history, Resize resize) {
        if (content.check.fileType != kMemoryFile) return wrongKind(kMemoryFile, Format);
        const int tau = static_cast<int>(content.layers.size());
        history.adopt(std::move(content.layers));
        resize(content.grid.columns(), content.grid.rows());
        evolutionSpace_ = std::move(content.grid);
        times_ = tau;
        recount();
        return {};
    }

    Grid evolutionSpace_;
    std::array<int, States> counters_{};
    int times_ = 0;

private:
    TorusScratch scratch_;
};

}  // namespace automata
