// Reference steps for both automata, with and without memory, written the way the rules read:
// modulo indexing, one cell at a time, the history as a list of whole grids and the choice
// looked up in the lattice's own memory table. The optimised steps must agree with these cell
// for cell.
#pragma once

#include "automata/Grid.h"

#include <array>
#include <functional>
#include <vector>

namespace reference {

using automata::Cell;
using automata::Grid;

/// Number of the eight cells around (row, column), wrapping round the torus, whose code is odd.
inline int oddNeighbours(const Grid& grid, int row, int column) {
    const int rows = grid.rows();
    const int columns = grid.columns();
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0) n += grid[(row + dr + rows) % rows][(column + dc + columns) % columns] & 1;
    return n;
}

/// Excited -> refractory; rest -> excited when theta1 <= n <= theta2; any other code -> rest.
inline Grid excitableStep(const Grid& grid, int theta1, int theta2) {
    Grid next(grid.columns(), grid.rows());
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.columns(); ++c) {
            const Cell cell = grid[r][c];
            const int n = oddNeighbours(grid, r, c);
            next[r][c] = cell == 1 ? 2 : (cell == 0 && theta1 <= n && n <= theta2 ? 1 : 0);
        }
    }
    return next;
}

/// Dead with born[n] -> alive; alive with survives[n] -> alive; otherwise dead. A code other
/// than 0 and 1 takes its code shifted right by one bit.
inline Grid lifeStep(const Grid& grid, const std::array<bool, 9>& born, const std::array<bool, 9>& survives) {
    Grid next(grid.columns(), grid.rows());
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.columns(); ++c) {
            const Cell cell = grid[r][c];
            const auto n = static_cast<std::size_t>(oddNeighbours(grid, r, c));
            if (cell == 0) next[r][c] = born[n] ? 1 : 0;
            else if (cell == 1) next[r][c] = survives[n] ? 1 : 0;
            else next[r][c] = static_cast<Cell>(cell >> 1);
        }
    }
    return next;
}

/// How many cells hold `code`.
inline int countOf(const Grid& grid, Cell code) {
    int count = 0;
    for (Cell cell : grid.cells()) count += cell == code;
    return count;
}

/// A lattice with memory as its rules read: `tau` entries per cell, oldest first, and a step
/// count. While times < tau - 1 a step is plain and its result is stored as entry times + 1;
/// afterwards each cell first takes the entry `table` gives for the counts of its history
/// (-1: its newest entry), then the plain step runs, and its result is pushed in as the newest
/// entry. `table(counts)` receives the count of each state s >= 1 at counts[s], with
/// counts[0] = tau minus the others, so codes outside the states count as state 0.
template <int States>
struct MemoryLattice {
    using Counts = std::array<int, States>;

    Grid grid;
    std::vector<Grid> entries;  // tau entries, oldest first
    int times = 0;
    std::function<Grid(const Grid&)> plainStep;
    std::function<int(const Counts&)> table;

    /// A history holding `start` as entry 0 and zeros after it, step count 0.
    MemoryLattice(const Grid& start, int tau, std::function<Grid(const Grid&)> plain,
                  std::function<int(const Counts&)> choice)
        : grid(start),
          entries(static_cast<std::size_t>(tau), Grid(start.columns(), start.rows())),
          plainStep(std::move(plain)),
          table(std::move(choice)) {
        entries[0] = start;
    }

    int tau() const { return static_cast<int>(entries.size()); }

    void step() {
        if (times < tau() - 1) {
            grid = plainStep(grid);
            if (times >= -1) entries[static_cast<std::size_t>(times + 1)] = grid;
        } else {
            for (int r = 0; r < grid.rows(); ++r) {
                for (int c = 0; c < grid.columns(); ++c) {
                    Counts counts{};
                    counts[0] = tau();
                    for (const Grid& entry : entries) {
                        const Cell code = entry[r][c];
                        if (code >= 1 && code < States) {
                            ++counts[static_cast<std::size_t>(code)];
                            --counts[0];
                        }
                    }
                    const int chosen = table(counts);
                    grid[r][c] = chosen < 0 ? entries.back()[r][c] : static_cast<Cell>(chosen);
                }
            }
            grid = plainStep(grid);
            entries.erase(entries.begin());
            entries.push_back(grid);
        }
        ++times;
    }
};

}  // namespace reference
