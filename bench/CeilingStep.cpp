/*
 * Advances B3/S23 on bytes of 0 or 1 whose border repeats the opposite edges, so the counting loop
 * needs neither a modulo nor an edge case. The constructor fills the interior and wraps it; a step
 * reads cells_, writes next_, swaps the two and wraps again, which leaves the border ready for the
 * next step.
 */
#include "CeilingStep.h"

#include <cstring>
#include <utility>

namespace reference {

CeilingLife::CeilingLife(const automata::Grid& start)
    : columns_(start.columns()),
      rows_(start.rows()),
      stride_(start.columns() + 2),
      cells_(static_cast<std::size_t>(rows_ + 2) * static_cast<std::size_t>(stride_), 0),
      next_(cells_.size(), 0),
      sums_(static_cast<std::size_t>(stride_), 0) {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) row(r + 1)[c + 1] = static_cast<std::uint8_t>(start[r][c] & 1);
    wrap();
}

// The side columns come first because the row copies take whole padded rows, corners included:
// row(0)[0] becomes the cell of the last row and column, the top left cell's diagonal neighbour.
void CeilingLife::wrap() {
    for (int r = 1; r <= rows_; ++r) {
        row(r)[0] = row(r)[columns_];
        row(r)[columns_ + 1] = row(r)[1];
    }
    std::memcpy(row(0), row(rows_), static_cast<std::size_t>(stride_));
    std::memcpy(row(rows_ + 1), row(1), static_cast<std::size_t>(stride_));
}

void CeilingLife::step() {
    // Sizes in locals: a byte store may alias any member, which would keep the compiler from
    // vectorising loops bounded by one.
    const int rows = rows_;
    const int columns = columns_;
    const std::size_t stride = static_cast<std::size_t>(stride_);
    const std::uint8_t* in = cells_.data();
    std::uint8_t* __restrict sums = sums_.data();
    for (int r = 1; r <= rows; ++r) {
        const std::uint8_t* __restrict up = in + static_cast<std::size_t>(r - 1) * stride;
        const std::uint8_t* __restrict mid = up + stride;
        const std::uint8_t* __restrict down = mid + stride;
        for (std::size_t c = 0; c < stride; ++c) sums[c] = static_cast<std::uint8_t>(up[c] + mid[c] + down[c]);
        std::uint8_t* __restrict out = next_.data() + static_cast<std::size_t>(r) * stride;
        for (int c = 1; c <= columns; ++c) {
            // The three column sums include the cell itself, so it is taken off: sums 1, 2, 1
            // around a living cell give n = 3.
            const auto n = static_cast<std::uint8_t>(sums[c - 1] + sums[c] + sums[c + 1] - mid[c]);
            out[c] = static_cast<std::uint8_t>((n == 3) | (mid[c] & (n == 2)));
        }
    }
    // The loops write only the interior, so the buffer swapped in has a stale border until wrap()
    // runs.
    std::swap(cells_, next_);
    wrap();
}

int CeilingLife::alive() const {
    int count = 0;
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= columns_; ++c) count += cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(c)];
    return count;
}

automata::Grid CeilingLife::grid() const {
    automata::Grid grid(columns_, rows_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            grid[r][c] = static_cast<automata::Cell>(cells_[static_cast<std::size_t>(r + 1) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(c + 1)]);
    return grid;
}

}  // namespace reference
