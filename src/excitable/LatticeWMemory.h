// LatticeWMemory: the excitable medium whose cells first take a state chosen from their last
// tau states, then follow the excitable rule.
#pragma once

#include "Lattice.h"
#include "MemoryHistory.h"

#include <vector>

/// Until a cell's history of `tau` states is full the lattice steps like a `Lattice` and only
/// records. Afterwards every step first replaces each cell by the state its history chooses
/// (function type 0: the most frequent, 1: the least frequent; ties to the lower state; when
/// all three states are equally frequent the cell keeps its newest state), then makes the
/// plain step.
class LatticeWMemory : public Lattice {
public:
    LatticeWMemory() = default;

    /// New zeroed grids of `columns` × `rows` and a history of depth `tau` (1 to kMaxTau)
    /// whose oldest entry is the (zero) grid; rebuilds the memory function table.
    void setDimensions(int columns, int rows, int tau);

    int getTau() const { return history_.tau(); }

    /// Grid and history all rest; step count and table unchanged.
    void clear() override;

    /// The random start of `Lattice`, then a history holding only the new grid as entry 0.
    void setRandomCondition(double rest, double excited, double refractory) override;

    /// The edit of `Lattice::setCell`, also written into the cell's newest history entry, so
    /// that what the memory holds for the cell is the edit too.
    bool setCell(int column, int row, int state) override;

    /// Rebuilds the table for the current depth and function type, writing one trace line
    /// per entry.
    void computeMemoryFunction();

    /// One step with memory.
    void evolution() override;

    /// A new depth restarts the history from the current grid and the step count from 0;
    /// the current depth changes nothing.
    void changeTau(int tau);

    /// Restarts the memory from the current grid: each cell's history holds only its current
    /// state, as after a change of depth, and the step count becomes 0.
    void restartHistory();

    int functionType() const { return functionType_; }
    /// Stores the type; a change rebuilds an existing table.
    void setFunctionType(int type);

    /// Table entry for a history of `rest`, `excited` and `refractory` states (each 0..tau):
    /// the chosen state, or -1 when the history decides nothing.
    int memoryFunction(int rest, int excited, int refractory) const;

    /// Writes the history and the grid as a memory file.
    bool save(const std::filesystem::path& path) const override;

    /// Loads a memory file whole or not at all: size, depth, history and grid; the table is
    /// rebuilt and the step count set to the depth, so the next step uses the loaded history.
    bool loadSpaceFromFile(const std::filesystem::path& path) override;

private:
    automata::MemoryHistory<3> history_;
    std::vector<int> memoryFunction_;      // (tau+1)^3 entries, [rest][excited][refractory]
    // Function type and depth of the last table built; a step chooses as that table says.
    int choiceType_ = 0;
    int choiceTau_ = 0;
    int functionType_ = 0;
};
