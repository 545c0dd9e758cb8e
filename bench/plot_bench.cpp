// Population plot benchmarks: a window's whole plot refresh, as Quendra's and Tolvika's windows
// make it (set-up, statistics, picture), for a short and a long history. A plot holds at most
// one point per pixel column, so a long history should cost little more than a short one.
#include "BenchSummary.h"
#include "plot/Plotter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 300;
constexpr int kShort = 1'000;
constexpr int kLong = 100'000;
// Target: the long history's refresh within this many times the short one's.
constexpr double kLongShortRatio = 3.0;
// Repetitions of every case; the summary quotes the best.
constexpr int kRepetitions = 3;

// A state count of a 100 × 100 lattice drifting over the history, with a fast ripple so that
// neighbouring entries differ as real counts do. The drift makes the same three swings over the
// whole history whatever its length, so that both lengths draw the same curve and differ only
// in how many entries lie behind each pixel column. (Filling a curve that swings more costs
// QPainter more, whatever the number of entries behind it.)
std::vector<double> history(int entries, double level, double swing, double phase) {
    constexpr double kSwings = 3;
    std::vector<double> counts(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const double along = 2 * 3.141592653589793 * kSwings * i / entries;
        counts[static_cast<std::size_t>(i)] =
            std::round(level + swing * std::sin(along + phase) + 0.1 * swing * std::sin(i * 1.7));
    }
    return counts;
}

// Quendra's refresh: the drawer's three lists and the three well colours, then the plot.
void QuendraRefresh(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::vector<double> rest = history(entries, 6000, 2500, 0.0);
    const std::vector<double> excited = history(entries, 2500, 1500, 2.0);
    const std::vector<double> refractory = history(entries, 1500, 1000, 4.0);
    quendra::Plotter plotter;
    // Each refresh traces its value step and logs its drawing order.
    const QuietStdout quiet;
    const QuietStdout quietLog(STDERR_FILENO);
    for (auto _ : state) {
        plotter.setWidth(kWidth);
        plotter.setHeight(kHeight);
        plotter.setupAnalysisVariables({&rest, &excited, &refractory},
                                       {graphics::kBlue, {1.0, 0.0, 0.0, 1.0}, {0.0, 0.6, 0.0, 1.0}});
        graphics::Picture picture = plotter.getPlot();
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(QuendraRefresh)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Tolvika's refresh: the living count, its mean and variance, then the plot.
void TolvikaRefresh(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::vector<double> alive = history(entries, 2500, 1500, 2.0);
    tolvika::Plotter plotter;
    for (auto _ : state) {
        plotter.setWidth(kWidth);
        plotter.setHeight(kHeight);
        plotter.setupAnalysisVariables(alive);
        benchmark::DoNotOptimize(plotter.getAverage());
        benchmark::DoNotOptimize(plotter.getVariance());
        graphics::Picture picture = plotter.getInitialPlot();
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TolvikaRefresh)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

void bench::printSummary(const bench::SummaryReporter& reporter) {
    std::vector<std::string> lines;
    char line[240];
    for (const char* refresh : {"QuendraRefresh", "TolvikaRefresh"}) {
        const std::optional<double> brief = reporter.seconds(std::string(refresh) + "/" + std::to_string(kShort));
        const std::optional<double> full = reporter.seconds(std::string(refresh) + "/" + std::to_string(kLong));
        if (!brief || !full) continue;
        std::snprintf(line, sizeof line, "%s %d entries %.3f ms = %.2fx the refresh with %d entries (%.3f ms; target "
                      "<= %.0fx, %s)", refresh, kLong, *full * 1e3, *full / *brief, kShort, *brief * 1e3,
                      kLongShortRatio, bench::verdict(*full / *brief <= kLongShortRatio));
        lines.emplace_back(line);
    }
    if (lines.empty()) return;
    std::cout << "\nSummary (CPU time per plot refresh of " << kWidth << "x" << kHeight << ", best of " << kRepetitions
              << " repetitions in this run):\n";
    for (const std::string& l : lines) std::cout << "  " << l << '\n';
    std::cout.flush();
}
