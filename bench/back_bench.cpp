// Back's cost to a running lattice: steps of a 1920 x 1080 lattice that keeps copies for Back
// beside the same steps of one that keeps none, in turns, and the bytes the copies hold after
// 1,000 steps; and Go to step 10,000 as byte steps and packed. Ends with the share a step costs
// more, those bytes beside their limit, and how much faster Go to step runs packed.

#include "BenchSummary.h"
#include "simulation/Automata.h"
#include "support/Trace.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>

namespace {

constexpr int kColumns = 1920;
constexpr int kRows = 1080;
constexpr int kTau = 32;
// The limits a simulator window sets.
constexpr std::size_t kBackBytes = std::size_t{256} << 20;
constexpr int kBackSteps = 1000;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::unique_ptr<simulation::ExcitableSimulation> started(bool memory, bool back) {
    auto sim = std::make_unique<simulation::ExcitableSimulation>();
    if (back) sim->setBackLimits(kBackBytes, kBackSteps);
    std::srand(1);
    // Thresholds 1..8 keep waves running.
    if (memory)
        sim->startRandomWithMemory(kColumns, kRows, kTau, 0, {1, 8}, {0.6, 0.2, 0.2});
    else
        sim->startRandom(kColumns, kRows, {1, 8}, {0.6, 0.2, 0.2});
    sim->recordCounters();
    return sim;
}

// Both lattices in turns, each turn as many steps as lie between two copies (so that every
// turn of the one with Back makes one copy), the best turn of each kept: other programs only
// ever slow a turn down.
void stepWithAndWithoutBack(benchmark::State& state, bool memory) {
    auto with = started(memory, true);
    auto without = started(memory, false);
    // The first step makes the first copy and fixes the spacing.
    with->step();
    without->step();
    const int turn = with->keyframeInterval();
    double bestWith = 0;
    double bestWithout = 0;
    // Answers the turn's seconds; `best` keeps the least seconds a step.
    auto timed = [turn](simulation::ExcitableSimulation& sim, double& best) {
        const double start = threadSeconds();
        for (int k = 0; k < turn; ++k) {
            sim.step();
            sim.recordCounters();
        }
        const double seconds = threadSeconds() - start;
        if (best == 0 || seconds / turn < best) best = seconds / turn;
        return seconds;
    };
    for (auto _ : state) {
        state.SetIterationTime(timed(*with, bestWith));
        timed(*without, bestWithout);
    }
    state.counters["with_ms"] = bestWith * 1e3;
    state.counters["without_ms"] = bestWithout * 1e3;
    state.counters["more"] = bestWithout > 0 ? bestWith / bestWithout - 1 : 0;
    state.counters["interval"] = turn;
}

// The copies a lattice with memory at depth 32 holds after 1,000 steps.
void bytesAfterThousandSteps(benchmark::State& state) {
    for (auto _ : state) {
        auto sim = started(true, true);
        for (int k = 0; k < kBackSteps; ++k) sim->step();
        state.counters["back_MB"] = static_cast<double>(sim->backBytes()) / 1e6;
        state.counters["reach"] = sim->times() - sim->earliestStepBack();
    }
}

// Go to step 10,000 from a fresh random start with memory at depth 32: the steps as today's
// window makes them when it looks at the lattice after each (so every step is a byte step),
// and as Go to step makes them, recording the counters only (so they run packed).
constexpr int kGoToSteps = 10000;

template <class Sim>
void goToStep(benchmark::State& state, bool looked) {
    for (auto _ : state) {
        state.PauseTiming();
        auto sim = std::make_unique<Sim>();
        std::srand(1);
        if constexpr (std::is_same_v<Sim, simulation::ExcitableSimulation>)
            sim->startRandomWithMemory(kColumns, kRows, kTau, 0, {1, 8}, {0.6, 0.2, 0.2});
        else
            sim->startRandomWithMemory(kColumns, kRows, kTau, 0, {"3", "23"}, {0.7, 0.3});
        sim->recordCounters();
        state.ResumeTiming();
        for (int k = 0; k < kGoToSteps; ++k) {
            sim->step();
            if (looked) benchmark::DoNotOptimize(sim->active().evolutionSpace().cells().data());
            sim->recordCounters();
        }
        // The picture at the end.
        benchmark::DoNotOptimize(sim->active().evolutionSpace().cells().data());
    }
}

void printBackSummary(const bench::SummaryReporter& reporter) {
    std::printf("\nSummary (best turn of each; target: a step with Back at most 10%% dearer at 1920x1080)\n");
    for (const char* kind : {"plain", "memory"}) {
        const std::string name = std::string("Back/") + kind;
        const auto more = reporter.figure(name, "more");
        const auto with = reporter.figure(name, "with_ms");
        const auto without = reporter.figure(name, "without_ms");
        const auto interval = reporter.figure(name, "interval");
        if (!more || !with || !without || !interval) continue;
        std::printf("  Quendra %s%s: %.3f ms a step with Back, %.3f ms without = %+.1f%% (%s), a copy every %.0f steps\n",
                    kind, std::string(kind) == "memory" ? " tau 32" : "", *with, *without, *more * 100,
                    *more <= 0.10 ? "met" : "MISSED", *interval);
    }
    for (const char* automaton : {"Quendra", "Tolvika"}) {
        const auto bytes = reporter.figure(std::string("GoToStep/") + automaton + "/bytes", "seconds");
        const auto packed = reporter.figure(std::string("GoToStep/") + automaton + "/packed", "seconds");
        if (!bytes || !packed) continue;
        std::printf("  Go to step 10,000, %s 1920x1080 memory tau 32: %.2f s packed, %.2f s as byte steps = %.2fx "
                    "faster (target >= 2.5x, %s)\n",
                    automaton, *packed, *bytes, *bytes / *packed, *bytes / *packed >= 2.5 ? "met" : "MISSED");
    }
    if (const auto bytes = reporter.figure("BackBytes", "back_MB")) {
        const auto reach = reporter.figure("BackBytes", "reach");
        std::printf("  Copies held after 1,000 steps of 1920x1080 with memory tau 32: %.1f MB (limit %.1f MB), Back "
                    "reaches %.0f steps\n",
                    *bytes, static_cast<double>(kBackBytes) / 1e6, reach ? *reach : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    support::setTraceEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("Back/plain", [](benchmark::State& s) { stepWithAndWithoutBack(s, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("Back/memory", [](benchmark::State& s) { stepWithAndWithoutBack(s, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.5);
    benchmark::RegisterBenchmark("BackBytes", bytesAfterThousandSteps)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (const bool looked : {true, false}) {
        const std::string kind = looked ? "bytes" : "packed";
        benchmark::RegisterBenchmark(("GoToStep/Quendra/" + kind).c_str(),
                                     [looked](benchmark::State& s) { goToStep<simulation::ExcitableSimulation>(s, looked); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GoToStep/Tolvika/" + kind).c_str(),
                                     [looked](benchmark::State& s) { goToStep<simulation::LifeSimulation>(s, looked); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    bench::SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                            : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printBackSummary(reporter);
    return 0;
}
