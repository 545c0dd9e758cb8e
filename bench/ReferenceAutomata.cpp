/*
 * Steps both automata cell by cell on nested vectors. A plain step fills next from an unchanged
 * grid, then copies it back while counting states. The memory versions hold such a lattice: they
 * overwrite its grid with one state chosen from each cell's history, run the plain step on that
 * and push the outcome into the history. Their constructors fill the history first, since later
 * steps read all of it.
 */
#include "ReferenceAutomata.h"

#include <algorithm>

namespace reference {

namespace {

int rowCount(const Rows& grid) { return static_cast<int>(grid.size()); }
// Reads the first row, so the grid must have one; the others are taken to be as long.
int columnCount(const Rows& grid) { return static_cast<int>(grid[0].size()); }

// Characters outside 0 to 8 are skipped, as a cell has eight neighbours at most: "23" sets entries
// 2 and 3 alone.
std::array<bool, 9> digitTable(std::string_view digits) {
    std::array<bool, 9> table{};
    for (char c : digits)
        if (c >= '0' && c <= '8') table[static_cast<std::size_t>(c - '0')] = true;
    return table;
}

}  // namespace

int oddNeighbours(const Rows& grid, int row, int column) {
    const int rows = rowCount(grid);
    const int columns = columnCount(grid);
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            // Adding the size before the remainder keeps the index from going negative: row 0 with
            // dr = -1 in 5 rows gives 4. State 2 has its lowest bit clear, so refractory cells do
            // not count. With fewer than three rows or columns, some cells are counted more than
            // once.
            n += grid[(row + dr + rows) % rows][(column + dc + columns) % columns] & 1;
        }
    }
    return n;
}

Excitable::Excitable(const Rows& start, int theta1, int theta2)
    : grid(start), next(start), theta1(theta1), theta2(theta2) {}

void Excitable::step() {
    const int rows = rowCount(grid);
    const int columns = columnCount(grid);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            std::int8_t state = 0;
            if (grid[i][j] == 1) {
                state = 2;
            } else if (grid[i][j] == 0) {
                const int n = oddNeighbours(grid, i, j);
                if (theta1 <= n && n <= theta2) state = 1;
            }
            next[i][j] = state;
        }
    }
    // The copy waits until every cell is computed, because later cells still need their
    // neighbours' old states. Zeroing here makes the counters describe this step alone.
    counters = {};
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            grid[i][j] = next[i][j];
            ++counters[static_cast<std::size_t>(grid[i][j])];
        }
    }
}

Life::Life(const Rows& start, std::string_view birthDigits, std::string_view survivalDigits)
    : grid(start), next(start), birth(digitTable(birthDigits)), survival(digitTable(survivalDigits)) {}

void Life::step() {
    const int rows = rowCount(grid);
    const int columns = columnCount(grid);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const auto n = static_cast<std::size_t>(oddNeighbours(grid, i, j));
            const bool alive = (grid[i][j] == 0 && birth[n]) || (grid[i][j] == 1 && survival[n]);
            next[i][j] = alive ? 1 : 0;
        }
    }
    counters = {};
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            grid[i][j] = next[i][j];
            ++counters[static_cast<std::size_t>(grid[i][j])];
        }
    }
}

Histories::Histories(int tau, int rows, int columns)
    : tau(tau), columns(columns),
      entries(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * static_cast<std::size_t>(tau), 0) {}

void Histories::record(int entry, const Rows& grid) {
    for (int i = 0; i < rowCount(grid); ++i)
        for (int j = 0; j < columns; ++j) of(i, j)[entry] = grid[i][j];
}

void Histories::push(const Rows& grid) {
    for (int i = 0; i < rowCount(grid); ++i) {
        for (int j = 0; j < columns; ++j) {
            std::int8_t* h = of(i, j);
            // Runs from the old end so that each value is read before it is overwritten: with tau
            // 3, entries 0 1 2 and a new 1 become 1 2 1.
            for (int e = 0; e + 1 < tau; ++e) h[e] = h[e + 1];
            h[tau - 1] = grid[i][j];
        }
    }
}

ExcitableMemory::ExcitableMemory(const Rows& start, int theta1, int theta2, int tau)
    : lattice(start, theta1, theta2), history(tau, rowCount(start), columnCount(start)) {
    table.assign(static_cast<std::size_t>(tau + 1),
                 std::vector<std::vector<int>>(static_cast<std::size_t>(tau + 1),
                                               std::vector<int>(static_cast<std::size_t>(tau + 1), -1)));
    for (int i = 0; i <= tau; ++i) {
        for (int j = 0; j <= tau; ++j) {
            for (int k = 0; k <= tau; ++k) {
                // Testing i before j sends ties to the lower state: with tau 4, counts 2, 2, 0
                // choose 0 and counts 1, 1, 2 choose 2. Triples that do not add up to tau are
                // filled in but not looked up.
                const int most = std::max({i, j, k});
                int chosen = 2;
                if (i == j && j == k) chosen = -1;
                else if (i == most) chosen = 0;
                else if (j == most) chosen = 1;
                table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = chosen;
            }
        }
    }
    history.record(0, lattice.grid);
    for (int entry = 1; entry < tau; ++entry) {
        lattice.step();
        history.record(entry, lattice.grid);
    }
}

// The choice can overwrite the grid in place because it reads only the cell's own history. That
// history receives the plain step's outcome, not the chosen states. With tau 1 the choice is the
// newest state, so this equals a plain step.
void ExcitableMemory::step() {
    const int tau = history.tau;
    for (int i = 0; i < rowCount(lattice.grid); ++i) {
        for (int j = 0; j < history.columns; ++j) {
            const std::int8_t* h = history.of(i, j);
            std::array<std::size_t, 3> counts{};
            for (int e = 0; e < tau; ++e) ++counts[static_cast<std::size_t>(h[e])];
            const int chosen = table[counts[0]][counts[1]][counts[2]];
            lattice.grid[i][j] = static_cast<std::int8_t>(chosen < 0 ? h[tau - 1] : chosen);
        }
    }
    lattice.step();
    history.push(lattice.grid);
}

LifeMemory::LifeMemory(const Rows& start, std::string_view birthDigits, std::string_view survivalDigits,
                       int tau)
    : lattice(start, birthDigits, survivalDigits), history(tau, rowCount(start), columnCount(start)) {
    table.assign(static_cast<std::size_t>(tau + 1), std::vector<int>(static_cast<std::size_t>(tau + 1), -1));
    // With tau 4, counts of 1 dead and 3 alive choose 1, while 2 and 2 give -1. An odd tau cannot
    // tie.
    for (int i = 0; i <= tau; ++i)
        for (int j = 0; j <= tau; ++j)
            table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = i != j ? (j > i ? 1 : 0) : -1;
    history.record(0, lattice.grid);
    for (int entry = 1; entry < tau; ++entry) {
        lattice.step();
        history.record(entry, lattice.grid);
    }
}

void LifeMemory::step() {
    const int tau = history.tau;
    for (int i = 0; i < rowCount(lattice.grid); ++i) {
        for (int j = 0; j < history.columns; ++j) {
            const std::int8_t* h = history.of(i, j);
            std::array<std::size_t, 2> counts{};
            for (int e = 0; e < tau; ++e) ++counts[static_cast<std::size_t>(h[e])];
            const int chosen = table[counts[0]][counts[1]];
            lattice.grid[i][j] = static_cast<std::int8_t>(chosen < 0 ? h[tau - 1] : chosen);
        }
    }
    // Neighbours are counted among the chosen states now in the grid, so the choice must be
    // finished for the whole lattice first.
    lattice.step();
    history.push(lattice.grid);
}

}  // namespace reference
