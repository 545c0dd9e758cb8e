// Grids keep one block of cells with row pointers into it, through copies and moves.
#include "automata/Grid.h"

#include <gtest/gtest.h>

using automata::Grid;

namespace {

TEST(Grid, RowsAreConsecutiveSpansOfOneBlock) {
    Grid grid(4, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) grid[r][c] = static_cast<automata::Cell>(r * 4 + c);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid.row(r).data(), grid.cells().data() + r * 4);
        EXPECT_EQ(grid.rowPointers()[r], grid[r]);
    }
    EXPECT_EQ(grid.cells()[7], 7);
}

TEST(Grid, CopiesAndMovesPointIntoTheirOwnCells) {
    Grid original(3, 2);
    original[1][2] = 2;
    Grid copy = original;
    copy[1][2] = 1;
    EXPECT_EQ(original[1][2], 2);
    EXPECT_EQ(copy.row(1).data(), copy.cells().data() + 3);

    Grid assigned(7, 7);
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    EXPECT_EQ(assigned[1], assigned.cells().data() + 3);

    Grid moved = std::move(copy);
    EXPECT_EQ(moved[1][2], 1);
    EXPECT_EQ(moved[1], moved.cells().data() + 3);
    EXPECT_EQ(copy.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from grid is empty
    EXPECT_EQ(copy.rows(), 0);
}

}  // namespace
