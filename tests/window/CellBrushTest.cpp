// The cells a pointer stroke covers.
#include "window/CellBrush.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Cells = std::vector<QPoint>;

TEST(CellBrush, APressTakesTheCellUnderThePointer) {
    struct Case { QPoint pixel; int cellSize; QPoint cell; };
    const Case cases[] = {
        {{9, 5}, 4, {2, 1}},
        {{0, 0}, 4, {0, 0}},
        {{3, 3}, 4, {0, 0}},
        {{-1, -4}, 4, {-1, -1}},  // left of and above the picture: outside the lattice
        {{7, 7}, 0, {7, 7}},      // a cell is at least a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << "," << c.pixel.y());
        window::CellBrush brush;
        EXPECT_EQ(brush.stroke(c.pixel, c.cellSize, false), Cells{c.cell});
    }
}

TEST(CellBrush, ADragCoversEveryCellOnItsWayOnce) {
    window::CellBrush brush;
    brush.stroke({0, 20}, 4, false);
    EXPECT_EQ(brush.stroke({39, 20}, 4, true).size(), 10u);  // columns 0 to 9, the first again

    // A steep diagonal jump: a line of neighbouring cells from the last cell to the new one.
    brush.stroke({0, 0}, 1, false);
    const Cells cells = brush.stroke({5, 17}, 1, true);
    ASSERT_EQ(cells.front(), QPoint(0, 0));
    ASSERT_EQ(cells.back(), QPoint(5, 17));
    EXPECT_EQ(cells.size(), 18u);
    for (std::size_t i = 1; i < cells.size(); ++i) {
        EXPECT_LE(std::abs(cells[i].x() - cells[i - 1].x()), 1);
        EXPECT_EQ(cells[i].y() - cells[i - 1].y(), 1);
    }
    // The next drag continues from there.
    EXPECT_EQ(brush.stroke({5, 19}, 1, true), (Cells{{5, 17}, {5, 18}, {5, 19}}));
}

TEST(CellBrush, ALiftedBrushStartsAfresh) {
    window::CellBrush brush;
    brush.stroke({0, 0}, 1, false);
    brush.lift();
    EXPECT_EQ(brush.stroke({6, 0}, 1, true), Cells{QPoint(6, 0)});
}

}  // namespace
