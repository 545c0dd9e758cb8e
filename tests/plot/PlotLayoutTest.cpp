// Tests of the plot geometry: layout, label steps and label placement.
#include "plot/PlotLayout.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace plot {
namespace {

QStringList textsOf(const std::vector<Label>& labels) {
    QStringList texts;
    for (const Label& label : labels) texts << label.text;
    return texts;
}

std::vector<double> xsOf(const std::vector<Label>& labels) {
    std::vector<double> xs;
    for (const Label& label : labels) xs.push_back(label.x);
    return xs;
}

std::vector<double> ysOf(const std::vector<Label>& labels) {
    std::vector<double> ys;
    for (const Label& label : labels) ys.push_back(label.y);
    return ys;
}

TEST(PlotLayoutTest, SpreadsTheHistoryOverThePlotWidth) {
    struct Case {
        int width;
        int sizeValues;
        int samplesPerColumn;
        int pixelsPerSample;
        int maxTimeSeriesPlotted;
    };
    constexpr Case kCases[] = {
        // A 500-pixel picture has a 455-pixel plot width.
        {500, 10, 1, 45, 11},
        {500, 300, 1, 1, 455},
        {500, 1000, 3, 1, 1365},
        {500, 1, 1, 455, 2},
        {500, 455, 1, 1, 455},
        {500, 456, 2, 1, 910},
        {500, 228, 1, 1, 455},  // 455 / 228 rounds down to 1: one pixel apart, the axis spans the width
        {500, 227, 1, 2, 228},
        {500, 0, 0, 1, 0},
        // No plot width: nothing to spread, and nothing that loops or divides by zero.
        {45, 1000, 0, 1, 0},
        {0, 1000, 0, 1, 0},
        {-20, 10, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.width << " wide, " << c.sizeValues << " entries");
        const PlotLayout layout = PlotLayout::of(c.width, 300, c.sizeValues);
        EXPECT_EQ(layout.plotWidth, c.width - 45);
        EXPECT_EQ(layout.plotHeight, 270);
        EXPECT_EQ(layout.samplesPerColumn, c.samplesPerColumn);
        EXPECT_EQ(layout.pixelsPerSample, c.pixelsPerSample);
        EXPECT_EQ(layout.maxTimeSeriesPlotted, c.maxTimeSeriesPlotted);
        EXPECT_EQ(samplesPerColumn(c.sizeValues, c.width - 45), c.samplesPerColumn);
        EXPECT_EQ(pixelsPerSample(c.sizeValues, c.width - 45), c.pixelsPerSample);
        EXPECT_EQ(maxTimeSeriesPlotted(c.sizeValues, c.width - 45), c.maxTimeSeriesPlotted);
    }
    EXPECT_FALSE(PlotLayout::of(45, 300, 10).hasArea());
    EXPECT_FALSE(PlotLayout::of(500, 30, 10).hasArea());
    EXPECT_TRUE(PlotLayout::of(46, 31, 10).hasArea());
}

TEST(PlotLayoutTest, ValueStepDividesTheRangeIntoFiveToTenParts) {
    struct Case {
        double maxVal;
        double step;
    };
    constexpr Case kCases[] = {
        {50, 5},     {7, 1},       {10, 2},     {51, 10},      {100, 20},    {1200, 200},
        {40000, 5000}, {1, 0.2},   {0.03, 0.03}, {0.001, 0.001}, {5, 0.5},   {540, 100},
        // No value scale: the step is 0 and the label loop must not run on it.
        {0, 0},      {-3, 0},      {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.maxVal);
        EXPECT_DOUBLE_EQ(valueStep(c.maxVal), c.step);
    }
}

TEST(PlotLayoutTest, TimeStepDividesTheAxisIntoFiveToTenParts) {
    struct Case {
        int maxTimeSeriesPlotted;
        int step;
    };
    constexpr Case kCases[] = {
        {11, 2}, {1365, 200}, {455, 50}, {10, 2}, {50, 5}, {51, 10}, {1000, 200}, {910, 100},
        // Too short for five parts: every step gets a label.
        {7, 1}, {2, 1}, {1, 1}, {0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.maxTimeSeriesPlotted);
        EXPECT_EQ(timeStep(c.maxTimeSeriesPlotted), c.step);
    }
}

TEST(PlotLayoutTest, ValueLabelsClimbByTheStepAndStayBelowTheTopEdge) {
    struct Case {
        double maxVal;
        int plotHeight;
        int height;
        QStringList texts;
        std::vector<double> ys;
    };
    const Case kCases[] = {
        // A step of 5000 shows thousands; steps of 33.75 pixels cut to 33; the last label would
        // reach past the top edge and moves 10 pixels down.
        {40000, 270, 300,
         {"0.00k", "5.00k", "10.00k", "15.00k", "20.00k", "25.00k", "30.00k", "35.00k", "40.00k"},
         {30, 63, 96, 129, 162, 195, 228, 261, 284}},
        // A step below 1 repeats the whole parts; 0.2 accumulated five times reaches 1 exactly.
        {1, 270, 300, {"0", "0", "0", "0", "0", "1"}, {30, 84, 138, 192, 246, 290}},
        // Labels whose top would touch the edge (y + 10 == height) move down as well.
        {100, 50, 80, {"0", "20", "40", "60", "80", "100"}, {30, 40, 50, 60, 60, 70}},
        // No value scale: the single label 0.
        {0, 270, 300, {"0"}, {30}},
        {0, 5, 35, {"0"}, {20}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.maxVal);
        const std::vector<Label> labels = valueLabels(c.maxVal, c.plotHeight, c.height);
        EXPECT_EQ(textsOf(labels), c.texts);
        EXPECT_EQ(ysOf(labels), c.ys);
        for (const Label& label : labels) EXPECT_EQ(label.x, 5);
    }
}

TEST(PlotLayoutTest, TimeLabelsCountEntriesFromTheAxisAndStayLeftOfTheRightEdge) {
    struct Case {
        int width;
        int sizeValues;
        QStringList texts;
        std::vector<double> xs;
    };
    const Case kCases[] = {
        // One entry per 45 pixels; label 10 at x 495 would leave the picture and moves 15 left.
        {500, 10, {"0", "2", "4", "6", "8", "10"}, {45, 135, 225, 315, 405, 480}},
        // Three entries per column: 200 steps are int(200 * 455 / 1365) = 66 pixels.
        {500, 1000, {"0", "200", "400", "600", "800", "1000", "1200"}, {45, 111, 177, 243, 309, 375, 441}},
        {500, 300, {"0", "50", "100", "150", "200", "250", "300", "350", "400", "450"},
         {45, 95, 145, 195, 245, 295, 345, 395, 445, 480}},
        // Label 1 at x 59 would end exactly at the right edge (59 + 15 == 74): it moves as well.
        {74, 2, {"0", "1", "2", "3"}, {45, 44, 58, 72}},
        {500, 0, {"0"}, {45}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.width << " wide, " << c.sizeValues << " entries");
        const std::vector<Label> labels = timeLabels(PlotLayout::of(c.width, 300, c.sizeValues), c.width);
        EXPECT_EQ(textsOf(labels), c.texts);
        EXPECT_EQ(xsOf(labels), c.xs);
        for (const Label& label : labels) EXPECT_EQ(label.y, 18);
    }
}

TEST(PlotLayoutTest, TowardZeroCutsAndSaturatesWithoutUndefinedConversions) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(towardZero<int>(2.9), 2);
    EXPECT_EQ(towardZero<int>(-2.9), -2);
    EXPECT_EQ(towardZero<int>(std::nan("")), 0);
    EXPECT_EQ(towardZero<int>(kInf), std::numeric_limits<int>::max());
    EXPECT_EQ(towardZero<int>(-kInf), std::numeric_limits<int>::min());
    EXPECT_EQ(towardZero<int>(3e9), std::numeric_limits<int>::max());
    EXPECT_EQ(towardZero<std::int64_t>(3e9 + 0.5), INT64_C(3000000000));
}

}  // namespace
}  // namespace plot
