/*
 * Turns rule texts into the two neighbour-count tables that each step reads.
 */
#include "lifelike/LatticeLife.h"

namespace {

void fillTable(std::array<int, 9>& table, std::string_view digits) {
    // Without this, digits of the previous rule would stay switched on.
    table.fill(0);
    for (const char c : digits)
        if (c >= '0' && c <= '8') table[static_cast<std::size_t>(c - '0')] = 1;
}

}  // namespace

void lifelike::LatticeLife::setupRule(std::string_view birth, std::string_view survival) {
    fillTable(b_, birth);
    fillTable(s_, survival);
}

void lifelike::LatticeLife::changeSpace(const automata::Grid& grid) {
    TorusLattice::changeSpace(grid);
    times_ = 0;
}
