// LatticeLife: the two-state Life-like automaton on a torus under a birth/survival rule.
#pragma once

#include "LifeStep.h"
#include "TorusLattice.h"

#include <array>
#include <filesystem>
#include <string_view>

/// A dead cell with n living neighbours is born when the birth text holds the digit n; a
/// living one survives when the survival text does. Cell codes: 0 dead, 1 alive.
class LatticeLife : public automata::TorusLattice<2> {
public:
    LatticeLife() = default;
    virtual ~LatticeLife() = default;

    /// Rebuilds both rule tables from the texts as typed. Each digit 0 to 8 switches on that
    /// neighbour count; every other character (letters, separators, 9, any non-ASCII byte)
    /// names no count and is skipped. Takes effect at the next step.
    void setupRule(std::string_view birth, std::string_view survival);

    /// New zeroed grid of `columns` × `rows` (each at least 2). Counters, step count and rule
    /// are unchanged.
    virtual void setDimensions(int columns, int rows) { resizeGrids(columns, rows); }

    /// Every cell dead; the step count is unchanged.
    virtual void clear() { clearGrids(); }

    /// Random start: a cell is dead when its draw r <= `death`, alive otherwise; the second
    /// argument is not consulted. Resets the step count.
    void setRandomCondition(double death, double alive);

    /// One synchronous step; recounts and adds 1 to the step count.
    virtual void evolution();

    /// Copies `grid` (the lattice's shape) into the lattice and restarts the step count.
    void changeSpace(const automata::Grid& grid);

    /// Sets the cell at `column`, `row` (row 0 the grid's first row) to `state`, as a user's
    /// edit between steps: the counters follow, the step count does not. False, changing
    /// nothing, outside the lattice or for a code the automaton does not have.
    virtual bool setCell(int column, int row, int state) { return setGridCell(column, row, state); }

    int counterDeath() const { return counter(0); }
    int counterAlive() const { return counter(1); }

    /// Whether a dead (`born`) or living (`survives`) cell with `neighbours` (0..8) living
    /// neighbours lives after a step.
    bool born(int neighbours) const { return b_[static_cast<std::size_t>(neighbours)] != 0; }
    bool survives(int neighbours) const { return s_[static_cast<std::size_t>(neighbours)] != 0; }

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

    static const automata::FileFormat& format() { return automata::kLifeFormat; }

protected:
    /// Called at the end of every random start, for what a subclass keeps beside the grid.
    virtual void randomStarted() {}
    /// The rule as the row steps read it.
    lifelike::RowRule rowRule() const { return lifelike::RowRule(lifelike::makeRuleTables(b_, s_)); }

private:
    std::array<int, 9> b_{};
    std::array<int, 9> s_{};
};
