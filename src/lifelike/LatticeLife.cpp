#include "LatticeLife.h"

using automata::Cell;

namespace {

void fillTable(std::array<int, 9>& table, std::string_view digits) {
    table.fill(0);
    for (const char c : digits)
        if (c >= '0' && c <= '8') table[static_cast<std::size_t>(c - '0')] = 1;
}

}  // namespace

void LatticeLife::setupRule(std::string_view birth, std::string_view survival) {
    fillTable(b_, birth);
    fillTable(s_, survival);
}

void LatticeLife::setRandomCondition(double death, [[maybe_unused]] double alive) {
    randomFill({death});
}

void LatticeLife::changeSpace(const automata::Grid& grid) {
    TorusLattice::changeSpace(grid);
    times_ = 0;
}

void LatticeLife::evolution() { plainEvolution(); }

void LatticeLife::plainEvolution() {
    // One table for both states, [state][count], so the next state needs no branch on the
    // cell's own state, which is as often dead as alive.
    std::array<Cell, 18> next{};
    for (std::size_t n = 0; n < 9; ++n) {
        next[n] = static_cast<Cell>(b_[n]);
        next[9 + n] = static_cast<Cell>(s_[n]);
    }
    // A code other than 0 and 1 can only come in through changeSpace; it is never born nor
    // survives, and keeps what a shift right by one bit leaves of it.
    stepGrids([&next](Cell cell, std::uint8_t n) -> Cell {
        const auto upper = static_cast<Cell>(cell >> 1);
        const Cell ruled = next[static_cast<std::size_t>((cell & 1) * 9 + n)];
        return upper != 0 ? upper : ruled;
    });
}

bool LatticeLife::save(const std::filesystem::path& path) const {
    return savePlain(path, automata::kLifeFormat);
}

bool LatticeLife::loadSpaceFromFile(const std::filesystem::path& path) {
    return loadPlain(path, automata::kLifeFormat);
}
