// LatticeLifeWMemory: the Life-like automaton whose cells first take a state chosen from their
// last tau states, then follow the birth/survival rule.
#pragma once

#include "LatticeLife.h"
#include "MemoryHistory.h"

#include <vector>

/// Until a cell's history of `tau` states is full the lattice steps like a `LatticeLife` and
/// only records. Afterwards every step first replaces each cell by the state its history
/// chooses, then makes the plain step. Function types: 0 the more frequent state, 1 the less
/// frequent (a tie keeps the newest state), 2 alive when the history holds an even number of
/// living states; any other type keeps every cell's newest state.
class LatticeLifeWMemory : public LatticeLife {
public:
    LatticeLifeWMemory() = default;

    /// New zeroed grid of `columns` × `rows` and a history of depth `tau` (1 to kMaxTau) whose
    /// oldest entry is the (zero) grid; rebuilds the memory function table.
    void setDimensions(int columns, int rows, int tau);

    int getTau() const { return history_.tau(); }

    /// Grid and history all dead; step count and table unchanged.
    void clear() override;

    /// The random start of `LatticeLife`, a history holding only the new grid as entry 0, and
    /// a rebuilt table.
    void setRandomCondition(double death, double alive) override;

    /// The edit of `LatticeLife::setCell`, also written into the cell's newest history entry, so
    /// that what the memory holds for the cell is the edit too.
    bool setCell(int column, int row, int state) override;

    /// Rebuilds the table for the current depth and function type, writing one trace line
    /// per entry.
    void computeMemoryFunction();

    /// One step with memory.
    void evolution() override;

    /// Rebuilds the table; a new depth then restarts the history from the current grid and the
    /// step count from 0.
    void changeTau(int tau);

    /// Restarts the memory from the current grid: each cell's history holds only its current
    /// state, as after a change of depth, and the step count becomes 0.
    void restartHistory();

    int functionType() const { return functionType_; }
    /// Stores the type; the table follows it at its next rebuild.
    void setFunctionType(int type) { functionType_ = type; }

    /// Table entry for a history of `dead` and `alive` states (each 0..tau): the chosen state,
    /// or -1 when the history decides nothing.
    int memoryFunction(int dead, int alive) const;

    /// Writes the history and the grid as a memory file.
    bool save(const std::filesystem::path& path) const override;

    /// Loads a memory file whole or not at all: size, depth, history and grid; the table is
    /// rebuilt and the step count set to the depth, so the next step uses the loaded history.
    bool loadSpaceFromFile(const std::filesystem::path& path) override;

private:
    automata::MemoryHistory<2> history_;
    std::vector<int> memoryFunction_;      // (tau+1)^2 entries, [dead][alive]
    // Function type and depth of the last table built; a step chooses as that table says.
    int choiceType_ = 0;
    int choiceTau_ = 0;
    int functionType_ = 0;
};
