// The cost of watching for repeats: steps of a 1920 x 1080 simulation told to a repeat detector
// beside the same steps of one that is not, in turns. Ends with the share a step costs more.

#include "BenchSummary.h"
#include "simulation/Automata.h"
#include "simulation/RepeatDetector.h"
#include "support/Trace.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kColumns = 1920;
constexpr int kRows = 1080;
constexpr int kTau = 8;
constexpr int kTurn = 64;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Which run a case steps: plain, with memory, or (Tolvika) an empty lattice but for a glider
// near its last row, whose state agrees with the detector's copy on almost every cell.
enum class Kind { Plain, Memory, Glider };

template <class A>
std::unique_ptr<simulation::Simulation<A>> started(Kind kind);

template <>
std::unique_ptr<simulation::ExcitableSimulation> started<simulation::Excitable>(Kind kind) {
    auto sim = std::make_unique<simulation::ExcitableSimulation>();
    // Thresholds 2..3 keep waves running far longer than the bench steps (1..8 settle into a
    // cycle of period 3 within 10 steps).
    if (kind == Kind::Memory)
        sim->startRandomWithMemory(kColumns, kRows, kTau, 0, {2, 3}, {0.6, 0.2, 0.2}, 1);
    else
        sim->startRandom(kColumns, kRows, {2, 3}, {0.6, 0.2, 0.2}, 1);
    return sim;
}

template <>
std::unique_ptr<simulation::LifeSimulation> started<simulation::LifeLike>(Kind kind) {
    auto sim = std::make_unique<simulation::LifeSimulation>();
    if (kind == Kind::Glider) {
        sim->startRandom(kColumns, kRows, {"3", "23"}, {1, 0}, 1);
        for (const auto& [column, row] : {std::pair{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
            sim->setCell(kColumns / 2 + column, kRows - 8 + row, 1);
    } else if (kind == Kind::Memory)
        sim->startRandomWithMemory(kColumns, kRows, kTau, 0, {"3", "23"}, {0.7, 0.3}, 1);
    else
        sim->startRandom(kColumns, kRows, {"3", "23"}, {0.7, 0.3}, 1);
    return sim;
}

// Both simulations in turns of kTurn steps, the best turn of each kept: other programs only
// ever slow a turn down. The watched one must not have repeated, or its later steps would cost
// nothing to watch.
template <class A>
void stepWatchedAndNot(benchmark::State& state, Kind kind) {
    auto watched = started<A>(kind);
    auto plain = started<A>(kind);
    simulation::RepeatDetector<A> detector;
    detector.watch(*watched);
    double bestWatched = 0;
    double bestPlain = 0;
    auto timed = [](simulation::Simulation<A>& sim, simulation::RepeatDetector<A>* repeats, double& best) {
        const double start = threadSeconds();
        for (int k = 0; k < kTurn; ++k) {
            sim.step();
            if (repeats) repeats->observe(sim);
        }
        const double seconds = threadSeconds() - start;
        if (best == 0 || seconds / kTurn < best) best = seconds / kTurn;
        return seconds;
    };
    for (auto _ : state) {
        state.SetIterationTime(timed(*watched, &detector, bestWatched));
        timed(*plain, nullptr, bestPlain);
    }
    if (detector.repeat()) state.SkipWithError("the watched run repeated; its steps cost nothing to watch");
    state.counters["watched_ms"] = bestWatched * 1e3;
    state.counters["plain_ms"] = bestPlain * 1e3;
    state.counters["more"] = bestPlain > 0 ? bestWatched / bestPlain - 1 : 0;
    state.counters["steps"] = watched->times();
}

void printRepeatSummary(const bench::SummaryReporter& reporter) {
    std::printf("\nSummary (best turn of each; target: a step watched for repeats at most 20%% dearer at 1920x1080)\n");
    for (const char* name : {"Repeats/quendra/plain", "Repeats/quendra/memory", "Repeats/tolvika/plain",
                             "Repeats/tolvika/memory", "Repeats/tolvika/glider"}) {
        const auto more = reporter.figure(name, "more");
        const auto watched = reporter.figure(name, "watched_ms");
        const auto plain = reporter.figure(name, "plain_ms");
        if (!more || !watched || !plain) continue;
        std::printf("  %s%s: %.3f ms a step watched, %.3f ms not = %+.1f%% (%s)\n", name + 8,
                    std::string(name).ends_with("memory") ? " tau 8" : "", *watched, *plain, *more * 100,
                    *more <= 0.20 ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    support::setTraceEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto add = [](const char* name, void (*run)(benchmark::State&, Kind), Kind kind) {
        benchmark::RegisterBenchmark(name, [run, kind](benchmark::State& s) { run(s, kind); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    };
    add("Repeats/quendra/plain", stepWatchedAndNot<simulation::Excitable>, Kind::Plain);
    add("Repeats/quendra/memory", stepWatchedAndNot<simulation::Excitable>, Kind::Memory);
    add("Repeats/tolvika/plain", stepWatchedAndNot<simulation::LifeLike>, Kind::Plain);
    add("Repeats/tolvika/memory", stepWatchedAndNot<simulation::LifeLike>, Kind::Memory);
    add("Repeats/tolvika/glider", stepWatchedAndNot<simulation::LifeLike>, Kind::Glider);
    bench::SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                            : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRepeatSummary(reporter);
    return 0;
}
