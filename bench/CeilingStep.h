// CeilingStep: the fastest plain step this grid layout allows one core, as a yardstick for the
// library's steps: B3/S23 written into the code, on a copy of the grid padded with one wrapped
// row and column on each side, each column of three summed once per row.
#pragma once

#include "automata/Grid.h"

#include <cstdint>
#include <vector>

namespace reference {

/// Steps B3/S23 between two padded copies of a 0/1 grid. Nothing but the rule and the sums:
/// no counters, no other codes, no rule read at run time.
class CeilingLife {
public:
    explicit CeilingLife(const automata::Grid& start);

    void step();

    /// Living cells now; counted on request, not by the step.
    int alive() const;
    /// The cells without their padding.
    automata::Grid grid() const;

private:
    std::uint8_t* row(int r) { return cells_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_); }
    void wrap();

    int columns_;
    int rows_;
    int stride_;                     // columns + 2
    std::vector<std::uint8_t> cells_;  // (rows + 2) × stride, row 0 and rows + 1 the wrapped copies
    std::vector<std::uint8_t> next_;
    std::vector<std::uint8_t> sums_;
};

}  // namespace reference
