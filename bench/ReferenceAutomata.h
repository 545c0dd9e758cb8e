// Reference automata: the excitable medium and the Life-like automaton, with and without cell
// memory, written the way the rules read and nothing more. The benchmark times the library's
// steps against these, and checks that both give the same lattices.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace reference {

/// grid[row][column].
using Rows = std::vector<std::vector<std::int8_t>>;

/// The number of the eight cells around (row, column), rows and columns wrapping round the
/// torus, whose code has its lowest bit set.
int oddNeighbours(const Rows& grid, int row, int column);

/// Excitable medium: excited -> refractory; rest -> excited when theta1 <= n <= theta2;
/// anything else -> rest.
struct Excitable {
    Rows grid;
    Rows next;
    int theta1 = 0;
    int theta2 = 0;
    std::array<int, 3> counters{};  // rest, excited, refractory after the last step

    Excitable(const Rows& start, int theta1, int theta2);
    void step();
};

/// Life-like automaton: dead with birth[n] -> alive; alive with survival[n] -> alive; else dead.
struct Life {
    Rows grid;
    Rows next;
    std::array<bool, 9> birth{};
    std::array<bool, 9> survival{};
    std::array<int, 2> counters{};  // dead, alive after the last step

    Life(const Rows& start, std::string_view birthDigits, std::string_view survivalDigits);
    void step();
};

/// The last `tau` states of every cell, each cell's entries side by side, oldest first.
struct Histories {
    int tau = 0;
    int columns = 0;
    std::vector<std::int8_t> entries;

    Histories(int tau, int rows, int columns);
    std::int8_t* of(int row, int column) {
        return entries.data() + (static_cast<std::size_t>(row) * columns + column) * tau;
    }
    /// Stores `grid` as entry `entry` of every cell.
    void record(int entry, const Rows& grid);
    /// Every cell's entries move one place towards the old end, and its state in `grid`
    /// becomes the newest.
    void push(const Rows& grid);
};

/// The excitable medium with memory, function type 0: each step every cell first takes the
/// most frequent state of its history (ties to the lower state; when all three counts are
/// equal it keeps its newest state), then the plain step runs. Starts with a full history:
/// the start grid and the tau-1 plain steps after it.
struct ExcitableMemory {
    Excitable lattice;
    Histories history;
    std::vector<std::vector<std::vector<int>>> table;  // [rest][excited][refractory], -1 keeps newest

    ExcitableMemory(const Rows& start, int theta1, int theta2, int tau);
    void step();
};

/// The Life-like automaton with memory, function type 0: the more frequent state of the
/// history, a tie keeping the newest state. Starts with a full history as above.
struct LifeMemory {
    Life lattice;
    Histories history;
    std::vector<std::vector<int>> table;  // [dead][alive], -1 keeps newest

    LifeMemory(const Rows& start, std::string_view birthDigits, std::string_view survivalDigits,
               int tau);
    void step();
};

}  // namespace reference
