// MemoryLattice: a lattice whose cells first take a state chosen from their last tau states,
// then follow the automaton's own rule. Written once for both automata.
#pragma once

#include "automata/BitPlanes.h"
#include "automata/ConfigFile.h"
#include "automata/Limits.h"
#include "automata/MemoryHistory.h"
#include "support/Result.h"
#include "support/Trace.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <filesystem>
#include <type_traits>
#include <vector>

namespace automata {

/// The frequency choices every automaton with memory offers, over the counts of one history:
/// `leastFrequent` false the most frequent state, true the least frequent (ties to the lower
/// state); -1 when every state is equally frequent.
template <std::size_t States>
int frequencyChoice(bool leastFrequent, const std::array<int, States>& counts) {
    int chosen = 0;
    int best = counts[0];
    for (std::size_t state = 1; state < States; ++state) {
        const bool wins = leastFrequent ? counts[state] < best : counts[state] > best;
        if (wins) {
            chosen = static_cast<int>(state);
            best = counts[state];
        }
    }
    for (const int count : counts)
        if (count != best) return chosen;
    return -1;
}

/// `AutomatonT` (a plain lattice: `Lattice` or `LatticeLife`) with a memory of each cell's last
/// `tau` states. Until a cell's history is full the lattice steps like `Automaton` and only
/// records; afterwards every step first replaces each cell by the state its history chooses
/// (through a table of (tau+1)^States entries indexed by the state counts), then makes the
/// plain step.
///
/// `Memory` is what the automata do differently:
///   kStates;
///   static int tableEntry(int type, const std::array<int, kStates>& counts);
///   static void chooseRow(Cell* out, const HistoryRow<kStates>& row, int columns, int type, int tau);
///   kRandomStartRebuildsTable: a random start rebuilds the table;
///   kChangeTauRebuildsFirst:   every changeTau rebuilds the table, the current depth too;
///   kTypeChangeRebuildsTable:  a new function type rebuilds an existing table at once (else
///                              the table takes it at its next rebuild).
/// The automaton's row rule (`rowRule()`) also steps a row while writing it into the history,
/// `rule(cells, sums, const HistoryRow<kStates>& into)`, and while choosing another row as
/// `chooseRow` would, `rule(cells, sums, into, const RowChoice<kStates>& alongside)`; both
/// return the counts of `rule(cells, sums)`.
template <class AutomatonT, class Memory>
class MemoryLattice : public AutomatonT {
public:
    using Automaton = AutomatonT;
    static constexpr int kStates = Memory::kStates;
    /// Whether a new function type rebuilds an existing table at once.
    static constexpr bool kTypeChangeRebuildsTable = Memory::kTypeChangeRebuildsTable;

    /// New zeroed grids of `columns` × `rows` and a history of depth `tau` (1 to kMaxTau) whose
    /// oldest entry is the (zero) grid; rebuilds the memory function table.
    void setDimensions(int columns, int rows, int tau) {
        Automaton::setDimensions(columns, rows);
        history_.reset(tau, this->evolutionSpace_);
        newestInGrid_ = false;
        computeMemoryFunction();
    }

    /// The plain lattice's resize, through either type: the history follows the new shape at
    /// the current depth (1 before any depth was set), so the two never disagree.
    void setDimensions(int columns, int rows) override { setDimensions(columns, rows, getTau() > 0 ? getTau() : 1); }

    int getTau() const { return history_.tau(); }

    /// Grid and history all state 0; step count and table unchanged.
    void clear() override {
        Automaton::clear();
        history_.clear();
        newestInGrid_ = false;
    }

    /// The edit of the plain lattice, also written into the cell's newest history entry, so
    /// that what the memory holds for the cell is the edit too.
    bool setCell(int column, int row, int state) override {
        if (!Automaton::setCell(column, row, state)) return false;
        if (history_.tau() > 0 && history_.layer(0).sameShape(this->evolutionSpace_)) {
            const int entry = history_.entryOfStep(this->times_);
            history_.setEntry(entry, column, row, static_cast<Cell>(state));
            // An edit of an older entry leaves the grid apart from the newest one.
            newestInGrid_ = newestInGrid_ && entry == getTau() - 1;
        } else {
            newestInGrid_ = false;
        }
        return true;
    }

    /// The plain lattice's copy; the history keeps what it held, so the grid no longer holds its
    /// newest entries.
    void changeSpace(const Grid& grid) override {
        Automaton::changeSpace(grid);
        newestInGrid_ = false;
    }

    /// Rebuilds the table for the current depth and function type, writing one trace line
    /// per entry.
    void computeMemoryFunction() {
        support::trace("Calculando funcion de memoria\n");
        const int side = getTau() + 1;
        std::size_t entries = 1;
        for (int s = 0; s < kStates; ++s) entries *= static_cast<std::size_t>(side);
        memoryFunction_.assign(entries, -1);
        // Entries in the order of nested loops over the counts, the first state's outermost.
        std::array<int, kStates> counts{};
        for (std::size_t index = 0; index < entries; ++index) {
            std::size_t rest = index;
            for (int s = kStates - 1; s >= 0; --s) {
                counts[static_cast<std::size_t>(s)] = static_cast<int>(rest % static_cast<std::size_t>(side));
                rest /= static_cast<std::size_t>(side);
            }
            const int entry = Memory::tableEntry(functionType_, counts);
            memoryFunction_[index] = entry;
            traceEntry(counts, entry);
        }
        // The step works each entry it reads out from the counts (Memory::chooseRow); the table
        // it matches is the one just built.
        choiceType_ = functionType_;
        choiceTau_ = getTau();
    }

    /// Table entry for a history holding `counts` of each state (each 0..tau, one per state):
    /// the chosen state, or -1 when the history decides nothing.
    template <class... Counts>
    int memoryFunction(Counts... counts) const {
        static_assert(sizeof...(Counts) == kStates, "one count per state");
        const int side = getTau() + 1;
        std::size_t index = 0;
        for (const int count : {counts...}) {
            assert(count >= 0 && count < side && "a count of one history");
            index = index * static_cast<std::size_t>(side) + static_cast<std::size_t>(count);
        }
        return memoryFunction_[index];
    }

    /// One step with memory: the rule chooses each row from its history while it steps the row
    /// two above, and pushes each row's next states into the history in the same pass as it
    /// writes them.
    void evolution() override {
        const auto rule = this->rowRule();
        using Rule = std::remove_const_t<decltype(rule)>;
        Grid& grid = this->evolutionSpace_;
        newestInGrid_ = history_.evolve(grid, this->times_, choiceTau_, newestInGrid_, [&](auto historyRow, bool choosing) {
            const auto choice = [&](int r) {
                return RowChoice<kStates>{grid[r], historyRow(r), choiceType_, choiceTau_};
            };
            const auto prepareRow = [&](int r) {
                if (choosing) Memory::chooseRow(grid[r], historyRow(r), grid.columns(), choiceType_, choiceTau_);
            };
            this->template stepRows<Rule::kReadsUpperBits>(
                prepareRow, [&](int r, Cell* cells, const RowSums& sums, int alongside) {
                    if (choosing && alongside >= 0) return rule(cells, sums, historyRow(r), choice(alongside));
                    return rule(cells, sums, historyRow(r));
                });
        });
    }

    /// A new depth restarts the history from the current grid and the step count from 0 and
    /// rebuilds the table; the current depth changes nothing (but see kChangeTauRebuildsFirst).
    void changeTau(int tau) {
        if constexpr (Memory::kChangeTauRebuildsFirst) computeMemoryFunction();
        if (tau == getTau()) return;
        this->times_ = 0;
        history_.reset(tau, this->evolutionSpace_);
        newestInGrid_ = false;
        computeMemoryFunction();
    }

    /// Restarts the memory from the current grid: each cell's history holds only its current
    /// state, as after a change of depth, and the step count becomes 0.
    void restartHistory() {
        this->times_ = 0;
        history_.reset(getTau(), this->evolutionSpace_);
        newestInGrid_ = false;
    }

    /// The function type the step chooses by: that of the last table built.
    int choiceType() const { return choiceType_; }
    /// The choice of choiceType() as the bit-sliced kernels make it.
    ChoiceKind packedChoice() const { return Memory::packedChoice(choiceType_); }
    /// Whether the step chooses at the history's depth, as it does once a table was built for it.
    bool choiceFitsHistory() const { return choiceTau_ == getTau() && getTau() > 0; }

    /// As Automaton::takeSteps, with the history too: `fillEntry(entry, grid)` writes logical
    /// entry `entry` (0 the oldest) in place, and `fillCounts` its counts (MemoryHistory::rewrite).
    template <class FillGrid, class FillEntry, class FillCounts>
    void takeSteps(const std::array<int, kStates>& counters, int times, FillGrid fillGrid, FillEntry fillEntry,
                   FillCounts fillCounts) {
        Automaton::takeSteps(counters, times, fillGrid);
        history_.rewrite(fillEntry, fillCounts);
        newestInGrid_ = false;
    }

    int functionType() const { return functionType_; }
    void setFunctionType(int type) {
        const bool changed = type != functionType_;
        functionType_ = type;
        if constexpr (Memory::kTypeChangeRebuildsTable)
            if (changed && !memoryFunction_.empty()) computeMemoryFunction();
    }

    /// Every layer of the history, oldest first.
    const MemoryHistory<kStates>& history() const { return history_; }

    /// Writes the history and the grid as a memory file.
    support::Result<> write(const std::filesystem::path& path) const override {
        return this->writeMemory(path, Automaton::format(), history_);
    }

    /// Takes a memory file whole or not at all: size, depth, history and grid; the table is
    /// rebuilt and the step count set to the depth, so the next step uses the loaded history.
    support::Result<> load(ConfigContent&& content) override {
        support::Result<> loaded =
            this->adoptMemory(std::move(content), history_, [this](int columns, int rows) {
                Automaton::setDimensions(columns, rows);
                computeMemoryFunction();
            });
        if (loaded) {
            newestInGrid_ = false;
            computeMemoryFunction();
        }
        return loaded;
    }
    int fileKind() const override { return kMemoryFile; }

protected:
    /// After the plain random start: a history holding only the new grid as entry 0.
    void randomStarted() override {
        history_.reset(getTau(), this->evolutionSpace_);
        newestInGrid_ = false;
        if constexpr (Memory::kRandomStartRebuildsTable) computeMemoryFunction();
    }

private:
    static void traceEntry(const std::array<int, kStates>& counts, int entry) {
        if constexpr (kStates == 2)
            support::trace("%d %d -> %d\n", counts[0], counts[1], entry);
        else
            support::trace("%d %d %d -> %d\n", counts[0], counts[1], counts[2], entry);
    }

    MemoryHistory<kStates> history_;
    std::vector<int> memoryFunction_;
    // Function type and depth of the last table built; a step chooses as that table says.
    int choiceType_ = 0;
    int choiceTau_ = 0;
    int functionType_ = 0;
    // Whether the grid holds the history's newest entries, as it does after every step that
    // records one: the next step then reads the newest state a tie keeps from the grid row it
    // rewrites anyway, not from a plane of its own. Cleared by whatever changes the one
    // without the other; clearing it costs one step that reads the plane.
    bool newestInGrid_ = false;
};

}  // namespace automata
