// The synchronous step over a torus shared by both automata: count each cell's neighbours
// whose lowest bit is set, then let a rule pick the next state from the cell and that count.
#pragma once

#include "Grid.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace automata {

/// Scratch space for `stepTorus`, sized once per lattice size so that a step allocates nothing.
class NeighbourScratch {
public:
    void resize(int columns) { sums_.assign(static_cast<std::size_t>(columns) + 2, 0); }
    std::span<std::uint8_t> sums() { return sums_; }

private:
    std::vector<std::uint8_t> sums_;
};

/// Writes into `next` the state `rule(cell, n)` of every cell of `current`, where n (0..8) is
/// the number of the eight surrounding cells, rows and columns wrapping around, whose code has
/// its lowest bit set. `next` must have the shape of `current`; the two must not alias.
/// Rows are visited from row 0; after each row `rowDone(row)` is called, while it is still warm.
template <class Rule, class RowDone>
void stepTorus(const Grid& current, Grid& next, NeighbourScratch& scratch, Rule rule,
               RowDone rowDone) {
    const int rows = current.rows();
    const int columns = current.columns();
    // sums[j + 1] holds the column sum of the three rows at column j; sums[0] and
    // sums[columns + 1] repeat the far columns, so the inner loop needs no modulo.
    std::uint8_t* sums = scratch.sums().data();
    for (int i = 0; i < rows; ++i) {
        const Cell* up = current[i == 0 ? rows - 1 : i - 1];
        const Cell* mid = current[i];
        const Cell* down = current[i == rows - 1 ? 0 : i + 1];
        for (int j = 0; j < columns; ++j)
            sums[j + 1] = static_cast<std::uint8_t>((up[j] & 1) + (mid[j] & 1) + (down[j] & 1));
        sums[0] = sums[columns];
        sums[columns + 1] = sums[1];
        Cell* out = next[i];
        for (int j = 0; j < columns; ++j) {
            const auto n = static_cast<std::uint8_t>(sums[j] + sums[j + 1] + sums[j + 2] - (mid[j] & 1));
            out[j] = rule(mid[j], n);
        }
        rowDone(i);
    }
}

/// Adds to `counters[s]` the number of cells of `row` in state s, for s in 0..States-1.
/// Codes outside that range are not counted.
template <int States>
void countStates(std::span<const Cell> row, std::array<int, States>& counters) {
    for (int s = 0; s < States; ++s) {
        int count = 0;
        for (Cell c : row) count += (c == s);
        counters[static_cast<std::size_t>(s)] += count;
    }
}

}  // namespace automata
