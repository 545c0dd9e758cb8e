// Population plot benchmarks: whole plots of a long history, as a window refresh draws them.
#include "Plotter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEntries = 10'000;
constexpr int kWidth = 600;
constexpr int kHeight = 300;

// Sends standard output to /dev/null while it lives, so that Quendra's value-step trace (one
// per plot) does not flood the report.
class SilencedStdout {
public:
    SilencedStdout() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~SilencedStdout() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    int saved_ = -1;
};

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
    const SilencedStdout silenced;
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

// Drawing text needs a GUI application; the offscreen platform serves where no display is.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
