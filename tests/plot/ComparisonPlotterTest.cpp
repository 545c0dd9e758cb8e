// The plot of a comparison: both populations on one scale, the second dashed over the first
// even where the first is a filled area, and the differing cells below on a scale of their own.
#include "plot/ComparisonPlotter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr graphics::Color kFirstRed{1.0, 0.0, 0.0, 1.0};
constexpr graphics::Color kDamageGreen{0.0, 1.0, 0.0, 1.0};

bool isRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
// The line is antialiased: half of it may lie on each of two rows, over the red area.
bool isBlue(QColor c) { return c.blue() > 100 && c.green() < 60; }
bool isGreen(QColor c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; }

TEST(ComparisonPlotterTest, SecondPopulationDashedAboveAndDifferenceBelow) {
    // Long enough to be grouped: the first population is a filled area up to the top.
    const std::vector<double> first(1000, 400), second(1000, 200), difference(1000, 50);
    const plot::Series firstSeries{first, kFirstRed};
    const plot::Series secondSeries{second, graphics::kBlue};
    const graphics::Picture picture =
        plot::ComparisonPlotter().plot(500, 300, {&firstSeries, 1}, {&secondSeries, 1}, difference, kDamageGreen);
    ASSERT_EQ(picture.width(), 500);
    ASSERT_EQ(picture.height(), 300);

    // Picture rows count from the bottom: the difference's plot is rows 0 to 99, the
    // populations' rows 100 to 299.
    int blueRows = 0;
    int redInLower = 0;
    int blueInLower = 0;
    int greenInUpper = 0;
    int greenInLower = 0;
    for (int y = 0; y < 300; ++y) {
        int blue = 0;
        int red = 0;
        for (int x = 60; x < 360; ++x) {
            const QColor c = picture.pixel(x, y);
            blue += isBlue(c);
            red += isRed(c);
            if (y < 100) {
                greenInLower += isGreen(c);
            } else {
                greenInUpper += isGreen(c);
            }
        }
        if (y < 100) {
            redInLower += red;
            blueInLower += blue;
        } else if (blue > 0) {
            ++blueRows;
            // A dashed line: the red area shows between the dashes.
            EXPECT_GT(blue, 60) << "row " << y;
            EXPECT_GT(red, 60) << "row " << y;
        }
    }
    EXPECT_GE(blueRows, 1);
    EXPECT_LE(blueRows, 3) << "one line, at half the populations' height";
    EXPECT_GT(greenInLower, 0);
    EXPECT_EQ(greenInUpper, 0);
    EXPECT_EQ(redInLower + blueInLower, 0) << "the populations stay in their own plot";
}

}  // namespace
