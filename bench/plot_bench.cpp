// Population plot benchmarks: whole plots of a long history, as a window refresh draws them.
#include "Plotter.h"

#include <benchmark/benchmark.h>

#include "QuietStdout.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kEntries = 10'000;
constexpr int kWidth = 600;
constexpr int kHeight = 300;

// A state count of a 100 × 100 lattice drifting over the history, with a fast ripple so that
// neighbouring entries differ as real counts do.
std::vector<double> history(double level, double swing, double phase) {
    std::vector<double> counts(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        counts[i] = std::round(level + swing * std::sin(i / 700.0 + phase) + 0.1 * swing * std::sin(i * 1.7));
    }
    return counts;
}

void BM_QuendraPlot(benchmark::State& state) {
    const std::vector<double> rest = history(6000, 2500, 0.0);
    const std::vector<double> excited = history(2500, 1500, 2.0);
    const std::vector<double> refractory = history(1500, 1000, 4.0);
    quendra::Plotter plotter;
    plotter.setWidth(kWidth);
    plotter.setHeight(kHeight);
    plotter.setupAnalysisVariables({&rest, &excited, &refractory},
                                   {display::kBlue, {1.0, 0.0, 0.0, 1.0}, {0.0, 0.6, 0.0, 1.0}});
    const QuietStdout quiet;
    for (auto _ : state) {
        display::Picture picture = plotter.getPlot();
        benchmark::DoNotOptimize(picture);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items: plots");
}
BENCHMARK(BM_QuendraPlot)->Unit(benchmark::kMillisecond);

void BM_TolvikaPlot(benchmark::State& state) {
    tolvika::Plotter plotter;
    plotter.setWidth(kWidth);
    plotter.setHeight(kHeight);
    plotter.setupAnalysisVariables(history(2500, 1500, 2.0));
    for (auto _ : state) {
        display::Picture picture = plotter.getInitialPlot();
        benchmark::DoNotOptimize(picture);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items: plots");
}
BENCHMARK(BM_TolvikaPlot)->Unit(benchmark::kMillisecond);

}  // namespace
