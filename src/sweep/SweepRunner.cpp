#include "sweep/SweepRunner.h"

#include "sweep/CsvRows.h"
#include "sweep/Progress.h"
#include "simulation/Automata.h"
#include "simulation/RepeatDetector.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>

namespace sweep {

namespace {

// Steps `simulation` (already started) and gathers its history entries.
template <class A>
RunResult evolve(simulation::Simulation<A>& simulation, const SweepPlan& plan, const RunSetup& run,
                 RunObserver* observer) {
    constexpr int States = simulation::Simulation<A>::kStates;
    PopulationStats stats(States);
    std::array<int, States> counts{};
    auto record = [&](int step) {
        for (int s = 0; s < States; ++s) counts[static_cast<std::size_t>(s)] = simulation.counter(s);
        stats.add(counts);
        if (observer) observer->entry(run, step, counts);
    };
    record(0);
    simulation::RepeatDetector<A> repeats;
    if (plan.cycles) repeats.watch(simulation);
    for (int step = 1; step <= plan.steps; ++step) {
        simulation.step();
        record(step);
        repeats.observe(simulation);
    }
    RunResult result;
    if (const std::optional<simulation::Repeat>& repeat = repeats.repeat()) {
        result.transient = repeat->transient;
        result.period = repeat->period;
    }
    result.entries = stats.entries();
    for (int s = 0; s < States; ++s) {
        const auto i = static_cast<std::size_t>(s);
        result.finalCounts[i] = counts[i];
        result.mean[i] = stats.mean(s);
        result.variance[i] = stats.variance(s);
    }
    return result;
}

// A file must still hold the lattice the plan was checked against.
bool matchesPlan(const automata::ConfigContent& content, const SweepPlan& plan, const RunSetup& run) {
    return content.grid.rows() == plan.rows && content.grid.columns() == plan.columns &&
           (plan.medium == Medium::Plain || static_cast<int>(content.layers.size()) == *run.tau);
}

// Starts `simulation` as the run says: from the plan's file, read again for every run so that a
// file changed since the plan was checked is noticed, or at random from the run's seed. False
// when the file no longer gives the plan's lattice.
template <class Sim>
bool start(Sim& simulation, const SweepPlan& plan, const RunSetup& run, const typename Sim::Rule& rule) {
    const int functionType = run.functionType.value_or(0);
    if (plan.config) {
        const int kind = plan.medium == Medium::Memory ? automata::kMemoryFile : automata::kPlainFile;
        support::Result<automata::ConfigContent> content =
            automata::readConfigFile(plan.config->path, Sim::Plain::format(), kind);
        if (!content || !matchesPlan(*content, plan, run)) return false;
        return simulation.startFromFile(std::move(*content), rule, functionType).ok();
    }
    typename Sim::Densities densities{};
    assert(run.densities->size() == densities.size() && "one density per state");
    std::copy_n(run.densities->begin(), densities.size(), densities.begin());
    // The cells take the seed's first draws, as a window's start with the same seed does (and a
    // fresh window's first start, without one, takes those of seed 1).
    if (plan.medium == Medium::Plain)
        simulation.startRandom(plan.columns, plan.rows, rule, densities, *run.seed);
    else
        simulation.startRandomWithMemory(plan.columns, plan.rows, *run.tau, functionType, rule, densities, *run.seed);
    return true;
}

// One run on a fresh simulation. Its call order only says how switches are made and whether file
// starts are traced; a sweep makes no switch and keeps its trace lines off, so the default does.
// Answers `use(simulation)` on a fresh simulation of the plan's simulator started for `run`,
// or nothing when it cannot start.
template <class Use>
auto withStarted(const SweepPlan& plan, const RunSetup& run, Use use) {
    using Answer = std::invoke_result_t<Use, simulation::ExcitableSimulation&>;
    if (plan.simulator == Simulator::Quendra) {
        const Thresholds& t = *run.thresholds;
        simulation::ExcitableSimulation simulation;
        if (!start(simulation, plan, run, {t.theta1, t.theta2})) return std::optional<Answer>();
        return std::optional<Answer>(use(simulation));
    }
    simulation::LifeSimulation simulation;
    if (!start(simulation, plan, run, {run.rule->birth, run.rule->survival})) return std::optional<Answer>();
    return std::optional<Answer>(use(simulation));
}

// Writes each entry to the history file and moves the progress display on.
class EntryWriter : public RunObserver {
public:
    EntryWriter(const SweepPlan& plan, std::FILE* history, Progress* progress)
        : history_(history), progress_(progress), cells_(plan.cells()) {}

    void entry(const RunSetup& run, int step, std::span<const int> counts) override {
        if (history_) {
            line_.clear();
            appendHistoryRow(line_, run, step, counts);
            std::fwrite(line_.data(), 1, line_.size(), history_);
        }
        if (progress_) progress_->advance(cells_);
    }

private:
    std::FILE* history_;
    Progress* progress_;
    std::int64_t cells_;
    std::string line_;
};

bool writeAll(std::FILE* file, const std::string& text) {
    errno = 0;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// An error kept from an earlier write of the history is its commit's to report, with its reason.
bool flushed(std::FILE* file) {
    errno = 0;
    return std::fflush(file) == 0;
}

// "cannot write the rows: No space left on device": the system's reason for the last failure.
support::Error cannotWrite(const char* what) {
    const int error = errno != 0 ? errno : EIO;
    return support::fail(std::string("cannot write the ") + what + ": " + std::strerror(error));
}

}  // namespace

std::optional<RunResult> runOne(const SweepPlan& plan, const RunSetup& run, RunObserver* observer) {
    return withStarted(plan, run, [&](auto& simulation) { return evolve(simulation, plan, run, observer); });
}

std::optional<automata::Grid> startingCells(const SweepPlan& plan, const RunSetup& run) {
    return withStarted(plan, run, [](auto& simulation) { return simulation.active().evolutionSpace(); });
}

support::Result<> runSweep(const SweepPlan& plan, const SweepOutputs& outputs) {
    EntryWriter writer(plan, outputs.history, outputs.progress);
    RunObserver* observer = outputs.history || outputs.progress ? &writer : nullptr;

    if (!writeAll(outputs.rows, rowsHeader(plan))) return cannotWrite("rows");
    if (outputs.history && !writeAll(outputs.history, historyHeader(plan))) return cannotWrite("history");

    const std::int64_t runs = runCount(plan);
    std::string row;
    for (std::int64_t r = plan.shard.index; r < runs; r += plan.shard.count) {
        const RunSetup run = runAt(plan, r);
        const std::optional<RunResult> result = runOne(plan, run, observer);
        if (!result) {
            std::string error(1, '\'');
            error += plan.config->path.string();
            error += "' no longer loads as it did when the sweep started";
            return support::fail(error);
        }
        row.clear();
        appendRow(row, plan, run, *result);
        if (!writeAll(outputs.rows, row)) return cannotWrite("rows");
        if (outputs.progress) outputs.progress->runDone();
    }
    if (!flushed(outputs.rows)) return cannotWrite("rows");
    if (outputs.history && !flushed(outputs.history)) return cannotWrite("history");
    if (outputs.progress) outputs.progress->finish();
    return {};
}

}  // namespace sweep
