// Sweep benchmarks: whole runs of a 512 x 512 memory sweep (set-up, random start, steps and
// statistics, with and without the history file) against the bare memory steps of the same
// runs, in cell updates per second. Ends with the share of the bare step's rate a sweep keeps.

#include "sweep/SweepPlan.h"
#include "sweep/SweepRunner.h"
#include "support/Trace.h"
#include "simulation/Automata.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 512;
constexpr int kTau = 4;
constexpr int kFunctionType = 0;
// Steps per sweep run, as in a real sweep; the set-up (sizing, random start) is part of what a
// run costs and shows as the gap to the bare step.
constexpr int kSteps = 1000;
constexpr unsigned kSeed = 1;

sweep::SweepPlan memoryPlan(sweep::Simulator simulator) {
    sweep::SweepPlan plan;
    plan.simulator = simulator;
    plan.medium = sweep::Medium::Memory;
    plan.rows = kSide;
    plan.columns = kSide;
    plan.steps = kSteps;
    plan.taus = {kTau};
    plan.functionTypes = {kFunctionType};
    plan.seedBase = kSeed;
    if (simulator == sweep::Simulator::Quendra) {
        // Thresholds 1..8 keep waves running for the whole run.
        plan.thresholds = {{1, 8}};
        plan.densities = {{0.6, 0.2, 0.2}};
    } else {
        plan.rules = {{"3", "23"}};
        plan.densities = {{0.7, 0.3}};
    }
    return plan;
}

// The simulations a sweep's runs step: start k is a random start from seed kSeed + k.
std::unique_ptr<simulation::ExcitableSimulation> excitableMemory(unsigned seed) {
    auto started = std::make_unique<simulation::ExcitableSimulation>(simulation::kExcitableFlat);
    std::srand(seed);
    started->startRandomWithMemory(kSide, kSide, kTau, kFunctionType, {1, 8}, {0.6, 0.2, 0.2});
    return started;
}

std::unique_ptr<simulation::LifeSimulation> lifeMemory(unsigned seed) {
    auto started = std::make_unique<simulation::LifeSimulation>(simulation::kLifeLike);
    std::srand(seed);
    started->startRandomWithMemory(kSide, kSide, kTau, kFunctionType, {"3", "23"}, {0.7, 0.3});
    return started;
}

constexpr std::int64_t kCells = std::int64_t{kSide} * kSide;

// The same steps as the sweep runs below, from the same starts, with nothing else timed: a new
// start every kSteps steps, made while the clock is stopped. A lattice stepped far longer than
// a run would settle into other patterns than a run's steps see.
template <class Make>
void bareStep(benchmark::State& state, Make make) {
    decltype(make(kSeed)) simulation;
    unsigned seed = kSeed;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            simulation = make(seed);
            seed = kSeed + (seed - kSeed + 1) % 1000;
            left = kSteps;
            state.ResumeTiming();
        }
        simulation->step();
        --left;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

// One iteration is one whole run, written as a row (and its history) to /dev/null, as
// vorlane-sweep writes it to a file. Counts the steps' cell updates only, so the rate is
// comparable with the bare step and the set-up shows as a loss.
void sweepRuns(benchmark::State& state, sweep::Simulator simulator, bool history) {
    sweep::SweepPlan plan = memoryPlan(simulator);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (!sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    std::int64_t run = 0;
    for (auto _ : state) {
        // Each iteration takes the next start, as a sweep's runs do.
        plan.seedBase = kSeed + static_cast<unsigned>(run++ % 1000);
        const auto error = sweep::runSweep(plan, {sink, history ? sink : nullptr, nullptr});
        if (!error) {
            state.SkipWithError(error.error().c_str());
            break;
        }
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * kSteps * kCells);
}

const std::string kExcitableStep = "ExcitableMemory/bare_step/512";
const std::string kExcitableSweep = "ExcitableMemory/sweep_run/512";
const std::string kExcitableSweepHistory = "ExcitableMemory/sweep_run_with_history/512";
const std::string kLifeStep = "LifeMemory/bare_step/512";
const std::string kLifeSweep = "LifeMemory/sweep_run/512";

void registerCases() {
    benchmark::RegisterBenchmark(kExcitableStep.c_str(), [](benchmark::State& s) { bareStep(s, excitableMemory); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kExcitableSweep.c_str(),
                                 [](benchmark::State& s) { sweepRuns(s, sweep::Simulator::Quendra, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kExcitableSweepHistory.c_str(),
                                 [](benchmark::State& s) { sweepRuns(s, sweep::Simulator::Quendra, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kLifeStep.c_str(), [](benchmark::State& s) { bareStep(s, lifeMemory); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kLifeSweep.c_str(),
                                 [](benchmark::State& s) { sweepRuns(s, sweep::Simulator::Tolvika, false); })
        ->Unit(benchmark::kMillisecond);
}

/// The console report, keeping each case's cell updates per second, averaged over repetitions.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto found = run.counters.find("items_per_second");
            if (found == run.counters.end()) continue;
            auto& [sum, count] = rates_[run.run_name.function_name];
            sum += found->second.value;
            ++count;
        }
    }

    std::optional<double> rate(const std::string& name) const {
        const auto found = rates_.find(name);
        if (found == rates_.end() || found->second.second == 0) return std::nullopt;
        return found->second.first / found->second.second;
    }

private:
    std::map<std::string, std::pair<double, int>> rates_;
};

void printSummary(const CollectingReporter& reporter) {
    struct Pair { const std::string& sweep; const std::string& bare; };
    const Pair pairs[] = {{kExcitableSweep, kExcitableStep},
                          {kExcitableSweepHistory, kExcitableStep},
                          {kLifeSweep, kLifeStep}};
    bool header = false;
    for (const Pair& p : pairs) {
        const auto sweepRate = reporter.rate(p.sweep);
        const auto bareRate = reporter.rate(p.bare);
        if (!sweepRate || !bareRate) continue;
        if (!header) std::cout << "\nSummary (cell updates per second in this run):\n";
        header = true;
        char line[256];
        std::snprintf(line, sizeof line, "  %-44s %8.1f M/s vs bare step %8.1f M/s: %5.1f %%", p.sweep.c_str(),
                      *sweepRate / 1e6, *bareRate / 1e6, 100.0 * *sweepRate / *bareRate);
        std::cout << line << '\n';
    }
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    // As in vorlane-sweep: the lattices' trace lines would bury the report.
    support::setTraceEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerCases();
    CollectingReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                        : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
