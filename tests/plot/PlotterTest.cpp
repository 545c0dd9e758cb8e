// Tests of the Quendra and Tolvika plotters: set-up, pictures, traces, mean and variance.
#include "plot/PlotLayout.h"
#include "plot/Plotter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using graphics::Picture;

constexpr graphics::Color kRed{1.0, 0.0, 0.0, 1.0};
constexpr graphics::Color kBlue = graphics::kBlue;
constexpr QRgb kWhitePixel = qRgb(255, 255, 255);
constexpr QRgb kRedPixel = qRgb(255, 0, 0);
constexpr QRgb kBluePixel = qRgb(0, 0, 255);

QRgb at(const Picture& picture, int x, int y) { return picture.pixel(x, y).rgba(); }

// Label ink; the grey axes (128) and the colour traces are not dark.
bool isDark(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) < 100; }
// A blue trace covering a good part of the pixel.
bool isBlueish(QRgb p) { return qBlue(p) > 200 && qRed(p) < 150 && qGreen(p) < 150; }

// Pixels in x0..x1-1, y0..y1-1 (clipped to the picture) for which `test` holds.
int count(const Picture& picture, int x0, int y0, int x1, int y1, const std::function<bool(QRgb)>& test) {
    int n = 0;
    for (int x = std::max(x0, 0); x < std::min(x1, picture.width()); ++x) {
        for (int y = std::max(y0, 0); y < std::min(y1, picture.height()); ++y) n += test(at(picture, x, y)) ? 1 : 0;
    }
    return n;
}

// Whether a trace passes through the corner (x, y): one of the four pixels meeting there is blue.
bool passesThrough(const Picture& picture, int x, int y) { return count(picture, x - 1, y - 1, x + 1, y + 1, isBlueish) > 0; }

tolvika::Plotter tolvikaPlotter(int width, int height, const std::vector<double>& series) {
    tolvika::Plotter plotter;
    plotter.setWidth(width);
    plotter.setHeight(height);
    plotter.setupAnalysisVariables(series);
    return plotter;
}

// Rest, excited and refractory lists, drawn in red, blue and black.
quendra::Plotter quendraPlotter(int width, int height, const std::vector<double>& rest,
                                const std::vector<double>& excited, const std::vector<double>& refractory) {
    quendra::Plotter plotter;
    plotter.setWidth(width);
    plotter.setHeight(height);
    plotter.setupAnalysisVariables({&rest, &excited, &refractory}, {kRed, kBlue, graphics::kBlack});
    return plotter;
}

struct Plotted {
    Picture picture;
    std::string standardOutput;
};

// Quendra prints its value step at every plot; the tests keep that text off their own output.
Plotted plot(quendra::Plotter& plotter) {
    testing::internal::CaptureStdout();
    Picture picture = plotter.getPlot();
    return {picture, testing::internal::GetCapturedStdout()};
}

// 100, 200, 100, ...: with maxVal 200 on a 500 × 300 picture the points alternate between y 165 and
// the top edge, at x 45, 90, ..., 450.
std::vector<double> zigzag(int entries) {
    std::vector<double> values;
    for (int i = 0; i < entries; ++i) values.push_back(i % 2 == 0 ? 100 : 200);
    return values;
}

TEST(PlotterTest, QuendraDrawsLargerWholeMaximaFirstAndLogsTheOrder) {
    struct Case {
        std::vector<double> maxima;
        std::vector<int> order;
        double maxVal;
    };
    const Case kCases[] = {
        {{900, 300, 0}, {0, 1, 2}, 900},
        {{0, 300, 900}, {2, 1, 0}, 900},
        {{500, 500, 100}, {0, 1, 2}, 500},
        {{100, 500, 500}, {1, 2, 0}, 500},
        {{0, 7, 0}, {1, 0, 2}, 7},
        {{0, 0, 0}, {0, 1, 2}, 0},
        // Maxima are cut to whole numbers: 3.9 and 3.2 tie, and the lower index goes first.
        {{3.9, 3.2, 4.5}, {2, 0, 1}, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.maxima[0] << ", " << c.maxima[1] << ", " << c.maxima[2]);
        std::vector<std::vector<double>> lists;
        for (double m : c.maxima) lists.push_back({m / 2, m, 0, m / 3});
        const quendra::Plotter plotter = quendraPlotter(500, 300, lists[0], lists[1], lists[2]);
        EXPECT_EQ(plotter.orderPlot(), c.order);
        EXPECT_EQ(plotter.maxVal(), c.maxVal);
        EXPECT_EQ(plotter.sizeValues(), 4);
    }

    const std::vector<double> rest{0, 0}, excited{300, 1}, refractory{900, 2};
    testing::internal::CaptureStderr();
    quendraPlotter(500, 300, rest, excited, refractory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orden de graficacion (2, 1, 0)\n");
}

TEST(PlotterTest, TolvikaKeepsTheExactMaximum) {
    const tolvika::Plotter plotter = tolvikaPlotter(500, 300, {1.5, 3.7, 3.2});
    EXPECT_EQ(plotter.maxVal(), 3.7);
    EXPECT_EQ(plotter.sizeValues(), 3);
}

TEST(PlotterTest, ShortHistoryIsAStrokedLineWithOnePointPerEntry) {
    tolvika::Plotter plotter = tolvikaPlotter(500, 300, zigzag(10));
    const Picture picture = plotter.getInitialPlot();
    ASSERT_EQ(picture.width(), 500);
    ASSERT_EQ(picture.height(), 300);
    EXPECT_EQ(plotter.maxTimeSeriesPlotted(), 11);

    // The first point, (45, 165), lies under the vertical axis; the others show.
    for (int k = 1; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(passesThrough(picture, 45 + 45 * k, k % 2 == 0 ? 165 : 300));
    }
    // Nothing right of the last point, and nothing between the line and the axis: no fill.
    EXPECT_EQ(count(picture, 453, 0, 500, 300, isBlueish), 0);
    EXPECT_EQ(count(picture, 46, 31, 500, 150, [](QRgb p) { return p != kWhitePixel; }), 0);
    EXPECT_EQ(at(picture, 300, 250), kWhitePixel);
}

TEST(PlotterTest, LongHistoryIsAnAreaOfColumnMaximaClosedDownToTheAxis) {
    // 1000 entries on a 455-pixel plot width: groups of 3, 334 columns from x 45 to x 378.
    // Rest (red) has each group's largest entry (270) in its middle; the last group holds entry
    // 999 (90) alone. Excited (blue) has the larger maximum (540), so it is drawn first.
    std::vector<double> rest, excited(1000, 540), refractory(1000, 0);
    for (int i = 0; i < 1000; ++i) rest.push_back(i % 3 == 1 ? 270 : 90);
    quendra::Plotter plotter = quendraPlotter(500, 300, rest, excited, refractory);
    const Picture picture = plot(plotter).picture;
    EXPECT_EQ(plotter.maxTimeSeriesPlotted(), 1365);

    // Excited (540 = maxVal) fills to the top edge; rest (270) lies over it up to y 165.
    EXPECT_EQ(at(picture, 200, 299), kBluePixel);
    EXPECT_EQ(at(picture, 200, 165), kBluePixel);
    EXPECT_EQ(at(picture, 200, 164), kRedPixel);
    EXPECT_EQ(at(picture, 46, 100), kRedPixel);
    // Filled down to the horizontal axis at y 30, which is drawn over it; the margin stays white.
    EXPECT_EQ(at(picture, 200, 31), kRedPixel);
    EXPECT_NE(at(picture, 200, 30), kRedPixel);
    EXPECT_NE(at(picture, 45, 100), kRedPixel);
    EXPECT_EQ(at(picture, 200, 28), kWhitePixel);
    // The area ends at x 45 + 333: column 377 is the last one inside.
    EXPECT_EQ(at(picture, 376, 164), kRedPixel);
    EXPECT_EQ(at(picture, 377, 40), kRedPixel);
    EXPECT_EQ(at(picture, 378, 40), kWhitePixel);
    EXPECT_EQ(at(picture, 378, 290), kWhitePixel);
    EXPECT_EQ(at(picture, 377, 290), kBluePixel);
    // The last point drops to entry 999 alone (y 75), so column 377 is mostly blue at y 155.
    const QRgb lastColumn = at(picture, 377, 155);
    EXPECT_GT(qBlue(lastColumn), 2 * qRed(lastColumn));
}

TEST(PlotterTest, LabelsAreDrawnAndKeptInsideThePicture) {
    const Picture picture = tolvikaPlotter(500, 300, zigzag(10)).getInitialPlot();

    // Time labels at y 18 below the axis; "8" at x 405, and "10", which would start at x 495,
    // moved to x 480.
    EXPECT_GT(count(picture, 405, 18, 420, 30, isDark), 0);
    EXPECT_GT(count(picture, 480, 18, 495, 30, isDark), 0);
    // Value labels 0, 40, ..., 200 at x 5; "200" would start at the top edge and is moved to y 290.
    EXPECT_GT(count(picture, 5, 30, 44, 42, isDark), 0);
    EXPECT_GT(count(picture, 5, 288, 44, 300, isDark), 0);
    // No label ink inside the plot area.
    EXPECT_EQ(count(picture, 60, 32, 500, 300, isDark), 0);
}

TEST(PlotterTest, OnlyQuendraTracesItsValueStep) {
    const std::vector<double> rest{10, 50, 20}, excited{1, 2, 3}, refractory{0, 0, 0};
    quendra::Plotter quendra = quendraPlotter(200, 100, rest, excited, refractory);
    EXPECT_EQ(plot(quendra).standardOutput, "Salto amplitud de 5.000000, con una cantidad maxima de 50.000000");

    tolvika::Plotter tolvika = tolvikaPlotter(200, 100, rest);
    testing::internal::CaptureStdout();
    tolvika.getInitialPlot();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(PlotterTest, TolvikaMeanAndPopulationVariance) {
    struct Case {
        std::vector<double> values;
        double average;
        double variance;
    };
    const Case kCases[] = {
        {{2, 4, 6}, 4.0, 8.0 / 3.0},
        {{5}, 5.0, 0.0},
        // Each addition is cut to a whole number: 1, 2, 3.
        {{1.5, 1.5, 1.5}, 1.0, 0.25},
        // A sum past 2^31 - 1 still comes out right.
        {{3e9, 3e9, 3e9}, 3e9, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.values.front());
        const tolvika::Plotter plotter = tolvikaPlotter(500, 300, c.values);
        EXPECT_DOUBLE_EQ(plotter.getAverage(), c.average);
        EXPECT_DOUBLE_EQ(plotter.getVariance(), c.variance);
    }

    const tolvika::Plotter empty = tolvikaPlotter(500, 300, {});
    EXPECT_TRUE(std::isnan(empty.getAverage()));
    EXPECT_TRUE(std::isnan(empty.getVariance()));
}

// Long histories: the mean is the sum cut toward zero after every addition, divided by the
// number of entries, whether the entries are whole numbers (the usual counts) or not.
TEST(PlotterTest, TolvikaMeanOfLongHistoriesCutsEveryPartialSum) {
    auto cutMean = [](const std::vector<double>& values) {
        std::int64_t sum = 0;
        for (double v : values) sum = plot::towardZero<std::int64_t>(static_cast<double>(sum) + v);
        return static_cast<double>(sum) / static_cast<double>(values.size());
    };
    std::vector<double> counts;
    for (int i = 0; i < 5000; ++i) counts.push_back(double((i * 7919) % 10007) - (i % 3 == 0 ? 3000.0 : 0.0));
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<Case> cases = {{"whole counts, some below zero", counts}};
    cases.push_back({"one entry with a fraction", counts});
    cases.back().values[2500] = 0.75;
    cases.push_back({"large whole entries", std::vector<double>(3000, 4294967296.0)});
    cases.push_back({"whole entries beyond 2^32", std::vector<double>(3000, 8589934592.0)});
    cases.push_back({"fractions all along", std::vector<double>(4000, 2.6)});
    // A cut then moves the sum toward zero, which cutting each entry alone would not.
    cases.push_back({"fractions of both signs", {}});
    for (int i = 0; i < 1000; ++i) cases.back().values.insert(cases.back().values.end(), {5.5, -0.5, -7.25, 3.75});
    cases.push_back({"a NaN restarts the sum", counts});
    cases.back().values[100] = std::nan("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tolvika::Plotter plotter = tolvikaPlotter(500, 300, c.values);
        EXPECT_EQ(plotter.getAverage(), cutMean(c.values));
    }
}

TEST(PlotterTest, TolvikaPlotsItsOwnCopyWhileQuendraReadsTheDrawersLists) {
    std::vector<double> alive = zigzag(10);
    tolvika::Plotter tolvika = tolvikaPlotter(500, 300, alive);
    const Picture tolvikaBefore = tolvika.getInitialPlot();
    alive[3] = 0;
    alive.push_back(1000);
    EXPECT_EQ(tolvika.getInitialPlot().image(), tolvikaBefore.image());
    EXPECT_DOUBLE_EQ(tolvika.getAverage(), 150.0);

    // Rest drawn in red, as a zigzag like the one above.
    std::vector<double> rest = zigzag(10);
    const std::vector<double> others(10, 0);
    quendra::Plotter quendra = quendraPlotter(500, 300, rest, others, others);
    const Picture quendraBefore = plot(quendra).picture;
    const auto isReddish = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150; };
    ASSERT_GT(count(quendraBefore, 179, 298, 181, 300, isReddish), 0);
    // The drawer's list changes in place: entry 3 drops from the top edge to the axis.
    rest[3] = 0;
    const Picture quendraAfter = plot(quendra).picture;
    EXPECT_EQ(count(quendraAfter, 179, 298, 181, 300, isReddish), 0);
    EXPECT_GT(count(quendraAfter, 179, 31, 181, 34, isReddish), 0);
    // Entries appended after the set-up are not read.
    rest.push_back(200);
    EXPECT_EQ(plot(quendra).picture.image(), quendraAfter.image());
}

TEST(PlotterTest, PlotWithoutValueScaleShowsAxesAndASingleZero) {
    const std::vector<double> none, zeros(10, 0), longZeros(1000, 0);
    struct Case {
        const char* name;
        std::function<Picture()> draw;
    };
    const Case kCases[] = {
        {"tolvika, empty history", [&] { return tolvikaPlotter(500, 300, none).getInitialPlot(); }},
        {"tolvika, all zero", [&] { return tolvikaPlotter(500, 300, zeros).getInitialPlot(); }},
        {"quendra, empty history",
         [&] {
             quendra::Plotter p = quendraPlotter(500, 300, none, none, none);
             return plot(p).picture;
         }},
        {"quendra, all zero and grouped",
         [&] {
             quendra::Plotter p = quendraPlotter(500, 300, longZeros, longZeros, longZeros);
             return plot(p).picture;
         }},
        {"quendra, no series",
         [&] {
             quendra::Plotter p;
             p.setWidth(500);
             p.setHeight(300);
             p.setupAnalysisVariables({}, {});
             return plot(p).picture;
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Picture picture = c.draw();
        ASSERT_EQ(picture.width(), 500);
        ASSERT_EQ(picture.height(), 300);
        EXPECT_EQ(count(picture, 47, 32, 500, 300, [](QRgb p) { return p != kWhitePixel; }), 0);
        EXPECT_NE(at(picture, 45, 150), kWhitePixel);
        EXPECT_NE(at(picture, 250, 30), kWhitePixel);
        // The value label 0 at (5, 30), and no other value label above it.
        EXPECT_GT(count(picture, 0, 30, 44, 42, isDark), 0);
        EXPECT_EQ(count(picture, 0, 42, 44, 300, isDark), 0);
        EXPECT_GT(count(picture, 45, 18, 60, 30, isDark), 0);
    }
}

TEST(PlotterTest, PictureNoLargerThanItsMarginsStillComesBack) {
    std::vector<double> history(1000);
    for (int i = 0; i < 1000; ++i) history[i] = i % 97;
    struct Size {
        int width;
        int height;
        int pictureWidth;
        int pictureHeight;
    };
    // A side of 0 or less makes the whole picture empty.
    constexpr Size kSizes[] = {{45, 300, 45, 300}, {500, 30, 500, 30}, {45, 30, 45, 30}, {46, 31, 46, 31},
                               {10, 10, 10, 10},   {0, 0, 0, 0},       {-5, -5, 0, 0},   {-100, 300, 0, 0}};
    for (const Size& s : kSizes) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        quendra::Plotter quendra = quendraPlotter(s.width, s.height, history, history, history);
        const Picture pictures[] = {tolvikaPlotter(s.width, s.height, history).getInitialPlot(), plot(quendra).picture};
        for (const Picture& picture : pictures) {
            EXPECT_EQ(picture.width(), s.pictureWidth);
            EXPECT_EQ(picture.height(), s.pictureHeight);
            if (!picture.isEmpty()) {
                EXPECT_EQ(at(picture, 0, 0), kWhitePixel);
            }
        }
    }
}

}  // namespace
