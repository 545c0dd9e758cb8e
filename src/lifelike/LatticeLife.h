// LatticeLife: the two-state Life-like automaton on a torus under a birth/survival rule.
#pragma once

#include "lifelike/LifeStep.h"
#include "automata/BitPlanes.h"
#include "automata/TorusLattice.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace lifelike {

/// A dead cell with n living neighbours is born when the birth text holds the digit n; a
/// living one survives when the survival text does. Cell codes: 0 dead, 1 alive.
class LatticeLife : public automata::TorusLattice<2, automata::kLifeFormat> {
public:
    /// Rebuilds both rule tables from the texts as typed. Each digit 0 to 8 switches on that
    /// neighbour count; every other character (letters, separators, 9, any non-ASCII byte)
    /// names no count and is skipped. Takes effect at the next step.
    void setupRule(std::string_view birth, std::string_view survival);

    /// Random start: a cell is dead when its draw r <= `death`, alive otherwise; the second
    /// argument is not consulted. Resets the step count.
    void setRandomCondition(double death, [[maybe_unused]] double alive) { randomFill({death}); }

    void evolution() override { stepGrids(rowRule()); }

    /// Copies `grid` (the lattice's shape) into the lattice and restarts the step count.
    void changeSpace(const automata::Grid& grid) override;

    int counterDeath() const { return counter(0); }
    int counterAlive() const { return counter(1); }

    /// Whether a dead (`born`) or living (`survives`) cell with `neighbours` (0..8) living
    /// neighbours lives after a step.
    bool born(int neighbours) const { return b_[static_cast<std::size_t>(neighbours)] != 0; }
    bool survives(int neighbours) const { return s_[static_cast<std::size_t>(neighbours)] != 0; }

    /// The rule as the bit-sliced kernels read it: by the block count s (the cell included), a
    /// dead cell lives when born(s), a living one when survives(s - 1).
    automata::BlockTables blockTables() const {
        automata::BlockTables tables;
        for (int n = 0; n <= 8; ++n) {
            tables.dead[static_cast<std::size_t>(n)] = b_[static_cast<std::size_t>(n)] ? ~automata::Word{0} : 0;
            tables.alive[static_cast<std::size_t>(n + 1)] = s_[static_cast<std::size_t>(n)] ? ~automata::Word{0} : 0;
        }
        return tables;
    }

protected:
    /// The rule as the row steps read it.
    lifelike::RowRule rowRule() const { return lifelike::RowRule(lifelike::makeRuleTables(b_, s_)); }

private:
    std::array<int, 9> b_{};
    std::array<int, 9> s_{};
};

}  // namespace lifelike
