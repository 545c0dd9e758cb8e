// The pictures of a sweep, read back pixel by pixel: a heatmap's cells against its colour
// scale and its no-data look, and a line plot's means and band where their values put them.
#include "sweep/SweepPlot.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>

using sweep::PictureOptions;
using sweep::PlotCell;
using sweep::PlotTable;

namespace {

PlotCell cellOf(double mean, double min, double max, int starts = 3) { return {starts, mean, min, max}; }

bool isGrey(QRgb pixel) { return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel); }

// Whether `pixel` is within `tolerance` of `colour` in every channel; antialiased edges blend.
bool near(QRgb pixel, const QColor& colour, int tolerance) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Every pixel of the middle of `area`, a margin in from its edges.
std::vector<QRgb> middleOf(const QImage& image, const QRect& area) {
    std::vector<QRgb> pixels;
    const QRect inner = area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
}

TEST(SweepPlot, AHeatmapColoursItsCellsOnItsScaleAndHatchesTheEmptyOne) {
    // Three values of tau across, two of birth up; birth "36" at tau 10 never ran.
    PlotTable table;
    table.valueName = "final_alive";
    table.x = {"tau", {"2", "4", "10"}, true};
    table.y = sweep::PlotAxis{"birth", {"3", "36"}, false};
    table.cells = {cellOf(20, 10, 30), cellOf(5, 5, 5), cellOf(42, 40, 44),  // birth 3
                   cellOf(60, 50, 70), cellOf(0, 0, 0), PlotCell{}};          // birth 36
    table.fixed = {{"simulator", "tolvika"}};
    const auto drawn = sweep::drawHeatmap(table, PictureOptions{640, 480, std::nullopt});
    ASSERT_TRUE(drawn.ok()) << drawn.error();
    const sweep::HeatmapPicture& picture = *drawn;
    ASSERT_EQ(picture.image.size(), QSize(640, 480));

    // The first value of y is the lower row, the first of x the left column.
    EXPECT_LT(picture.cell(0, 0).left(), picture.cell(1, 0).left());
    EXPECT_GT(picture.cell(0, 0).top(), picture.cell(0, 1).top());

    // The colour bar runs from the scale's bottom colour up to its top colour.
    const QRgb top = picture.image.pixel(picture.scale.center().x(), picture.scale.top());
    const QRgb bottom = picture.image.pixel(picture.scale.center().x(), picture.scale.bottom());
    EXPECT_EQ(top, sweep::scaleColour(1).rgb());
    EXPECT_EQ(bottom, sweep::scaleColour(0).rgb());
    ASSERT_NE(top, bottom);

    // The highest mean (60) has the top of the bar's colour, the lowest (0) the bottom's, and the
    // others lie between, each cell filled evenly.
    const struct { int x; int y; double mean; } cells[] = {{0, 1, 60}, {1, 1, 0}, {0, 0, 20}, {1, 0, 5}, {2, 0, 42}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.mean);
        const std::vector<QRgb> pixels = middleOf(picture.image, picture.cell(c.x, c.y));
        ASSERT_FALSE(pixels.empty());
        for (QRgb pixel : pixels) ASSERT_EQ(pixel, pixels.front());
        EXPECT_EQ(pixels.front(), sweep::scaleColour(c.mean / 60).rgb());
        if (c.mean == 60) {
            EXPECT_EQ(pixels.front(), top);
        }
        if (c.mean == 0) {
            EXPECT_EQ(pixels.front(), bottom);
        }
    }

    // No data: grey, and hatched with two greys, never a colour of the scale.
    const std::vector<QRgb> empty = middleOf(picture.image, picture.cell(2, 1));
    bool light = false;
    bool dark = false;
    for (QRgb pixel : empty) {
        ASSERT_TRUE(isGrey(pixel)) << std::hex << pixel;
        light = light || qRed(pixel) > 0xe0;
        dark = dark || qRed(pixel) < 0xc0;
    }
    EXPECT_TRUE(light && dark) << "the empty cell is not hatched";
}

TEST(SweepPlot, ALineRunsThroughTheMeansInsideTheBandOfTheStarts) {
    PlotTable table;
    table.valueName = "mean_alive / cells";
    table.x = {"tau", {"1", "2", "4"}, true};
    table.cells = {cellOf(0.2, 0.1, 0.3), cellOf(0.4, 0.35, 0.5), cellOf(0.8, 0.6, 0.9)};
    const auto drawn = sweep::drawLine(table, PictureOptions{800, 600, std::string("tau")});
    ASSERT_TRUE(drawn.ok()) << drawn.error();
    const sweep::LinePicture& picture = *drawn;
    ASSERT_EQ(picture.image.size(), QSize(800, 600));
    ASSERT_EQ(picture.pointColumns.size(), 3u);

    const QColor line(0x1f, 0x6f, 0xb4);
    // In one pixel column of the plot: the middle of the line's pixels, and the first and last
    // row of the band, whose blue (pale, or half covered at the ends of the band) is the only
    // colour there besides the line's; the line's pixels in it count as band.
    struct Column { double line = -1; int bandTop = -1; int bandBottom = -1; };
    const auto columnAt = [&](int x) {
        Column column;
        int lineTop = -1;
        int lineBottom = -1;
        for (int y = picture.plot.top(); y <= picture.plot.bottom(); ++y) {
            const QRgb pixel = picture.image.pixel(x, y);
            const bool onLine = near(pixel, line, 40);
            if (onLine) {
                if (lineTop < 0) lineTop = y;
                lineBottom = y;
            }
            if (onLine || qBlue(pixel) - qRed(pixel) > 10) {
                if (column.bandTop < 0) column.bandTop = y;
                column.bandBottom = y;
            }
        }
        if (lineTop >= 0) column.line = (lineTop + lineBottom) / 2.0;
        return column;
    };
    std::vector<Column> points;
    for (int x : picture.pointColumns) {
        EXPECT_TRUE(picture.plot.contains(x, picture.plot.center().y()));
        points.push_back(columnAt(x));
        ASSERT_GE(points.back().line, 0) << "no line at column " << x;
    }
    // Higher values are higher up, in proportion: 0.2 -> 0.4 rises half as far as 0.4 -> 0.8.
    const double perUnit = (points[0].line - points[2].line) / (0.8 - 0.2);
    ASSERT_GT(perUnit, 100);
    EXPECT_NEAR(points[0].line - points[1].line, 0.2 * perUnit, 2);
    // The band reaches from each point's lowest run to its highest.
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const PlotCell& cell = table.at(static_cast<int>(i));
        EXPECT_NEAR(points[i].bandTop, points[i].line - (cell.max - cell.mean) * perUnit, 2);
        EXPECT_NEAR(points[i].bandBottom, points[i].line + (cell.mean - cell.min) * perUnit, 2);
    }
    // Halfway between two points, the line and the band are halfway too.
    const Column between = columnAt((picture.pointColumns[1] + picture.pointColumns[2]) / 2);
    EXPECT_NEAR(between.line, (points[1].line + points[2].line) / 2, 2);
    EXPECT_NEAR(between.bandTop, (points[1].bandTop + points[2].bandTop) / 2.0, 2);
    EXPECT_NEAR(between.bandBottom, (points[1].bandBottom + points[2].bandBottom) / 2.0, 2);
}

TEST(SweepPlot, APictureTooSmallForItsValuesIsRefused) {
    PlotTable table;
    table.valueName = "final_alive";
    table.x.name = "seed";
    for (int i = 0; i < 400; ++i) {
        table.x.labels.push_back(std::to_string(i));
        table.cells.push_back(cellOf(i, i, i, 1));
    }
    const auto drawn = sweep::drawLine(table, PictureOptions{300, 300, std::nullopt});
    ASSERT_FALSE(drawn.ok());
    EXPECT_NE(drawn.error().find("too few pixels for the 400 values of seed across"), std::string::npos) << drawn.error();
}

}  // namespace
