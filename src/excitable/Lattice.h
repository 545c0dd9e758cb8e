// Lattice: the three-state excitable medium (rest, excited, refractory) on a torus.
#pragma once

#include "ExcitableStep.h"
#include "TorusLattice.h"

#include <filesystem>

/// A resting cell is excited when the number of excited neighbours n satisfies
/// theta1 <= n <= theta2; an excited cell turns refractory and a refractory one rests.
/// Cell codes: 0 rest, 1 excited, 2 refractory.
class Lattice : public automata::TorusLattice<3> {
public:
    Lattice() = default;
    virtual ~Lattice() = default;

    /// New zeroed grids of `columns` × `rows` (each at least 2). Counters, step count and
    /// thresholds are unchanged.
    virtual void setDimensions(int columns, int rows) { resizeGrids(columns, rows); }

    /// Every cell at rest; the step count is unchanged.
    virtual void clear() { clearGrids(); }

    /// Random start: a cell rests when its draw r <= `rest`, is excited when r <= `rest` +
    /// `excited`, and is refractory otherwise. The refractory share is what the other two
    /// leave; the third argument is not consulted. Resets the step count.
    void setRandomCondition(double rest, double excited, double refractory);

    /// One synchronous step; recounts and adds 1 to the step count.
    virtual void evolution();

    /// Sets the cell at `column`, `row` (row 0 the grid's first row) to `state`, as a user's
    /// edit between steps: the counters follow, the step count does not. False, changing
    /// nothing, outside the lattice or for a code the automaton does not have.
    virtual bool setCell(int column, int row, int state) { return setGridCell(column, row, state); }

    int counterRest() const { return counter(0); }
    int counterExcited() const { return counter(1); }
    int counterRefractory() const { return counter(2); }

    int theta1() const { return theta1_; }
    void setTheta1(int theta) { theta1_ = theta; }
    int theta2() const { return theta2_; }
    void setTheta2(int theta) { theta2_ = theta; }

    /// Writes the grid as a plain file (a memory lattice: a memory file). False when the file
    /// cannot be written; an existing file is then left as it was.
    bool save(const std::filesystem::path& path) const { return write(path).ok(); }
    /// As `save`, with the reason of a failure.
    virtual support::Result<> write(const std::filesystem::path& path) const { return writePlain(path, format()); }

    /// Loads a plain file (a memory lattice: a memory file): the file's size and grid, step
    /// count 0, counters recounted. The file is read and checked whole first; on failure the
    /// lattice is left as it was.
    bool loadSpaceFromFile(const std::filesystem::path& path) {
        support::Result<automata::ConfigContent> content = automata::readConfigFile(path, format(), fileKind());
        return content && load(std::move(*content)).ok();
    }
    /// Takes the content of a file already read and checked whole, of the kind this lattice
    /// holds; on failure, with the reason, the lattice is left as it was.
    virtual support::Result<> load(automata::ConfigContent&& content) { return adoptPlain(std::move(content)); }
    /// The kind of file this lattice saves and loads: automata::kPlainFile or kMemoryFile.
    virtual int fileKind() const { return automata::kPlainFile; }

    static const automata::FileFormat& format() { return automata::kExcitableFormat; }

protected:
    /// Called at the end of every random start, for what a subclass keeps beside the grid.
    virtual void randomStarted() {}
    /// The rule as the row steps read it.
    excitable::RowRule rowRule() const { return excitable::RowRule(theta1_, theta2_); }

private:
    int theta1_ = 0;
    int theta2_ = 0;
};
