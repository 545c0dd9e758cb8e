#include "SweepRunner.h"

#include "CsvRows.h"
#include "Lattice.h"
#include "LatticeLife.h"
#include "LatticeLifeWMemory.h"
#include "LatticeWMemory.h"
#include "Progress.h"

#include <cstdlib>

namespace sweep {

namespace {

// Steps `lattice` (already started) and gathers its history entries.
template <int States, class L>
RunResult evolve(L& lattice, const SweepPlan& plan, const RunSetup& run, RunObserver* observer) {
    PopulationStats stats(States);
    std::array<int, States> counts{};
    auto record = [&](int step) {
        for (int s = 0; s < States; ++s) counts[static_cast<std::size_t>(s)] = lattice.counter(s);
        stats.add(counts);
        if (observer) observer->entry(run, step, counts);
    };
    record(0);
    for (int step = 1; step <= plan.steps; ++step) {
        lattice.evolution();
        record(step);
    }
    RunResult result;
    result.entries = stats.entries();
    for (int s = 0; s < States; ++s) {
        const auto i = static_cast<std::size_t>(s);
        result.finalCounts[i] = counts[i];
        result.mean[i] = stats.mean(s);
        result.variance[i] = stats.variance(s);
    }
    return result;
}

// A loaded file must still be the one the plan was checked against.
template <class L>
bool matchesPlan(const L& lattice, const SweepPlan& plan) {
    return lattice.getLines() == plan.rows && lattice.getRing() == plan.columns;
}

std::optional<RunResult> runQuendra(const SweepPlan& plan, const RunSetup& run, RunObserver* observer) {
    const Thresholds& t = *run.thresholds;
    if (plan.medium == Medium::Plain) {
        Lattice lattice;
        lattice.setTheta1(t.theta1);
        lattice.setTheta2(t.theta2);
        if (plan.config) {
            if (!lattice.loadSpaceFromFile(plan.config->path) || !matchesPlan(lattice, plan)) return std::nullopt;
        } else {
            const Densities& d = *run.densities;
            lattice.setDimensions(plan.columns, plan.rows);
            std::srand(*run.seed);
            lattice.setRandomCondition(d[0], d[1], d[2]);
        }
        return evolve<3>(lattice, plan, run, observer);
    }
    LatticeWMemory lattice;
    lattice.setTheta1(t.theta1);
    lattice.setTheta2(t.theta2);
    lattice.setFunctionType(*run.functionType);
    if (plan.config) {
        if (!lattice.loadSpaceFromFile(plan.config->path) || !matchesPlan(lattice, plan) ||
            lattice.getTau() != *run.tau)
            return std::nullopt;
    } else {
        const Densities& d = *run.densities;
        lattice.setDimensions(plan.columns, plan.rows, *run.tau);
        std::srand(*run.seed);
        lattice.setRandomCondition(d[0], d[1], d[2]);
    }
    return evolve<3>(lattice, plan, run, observer);
}

std::optional<RunResult> runTolvika(const SweepPlan& plan, const RunSetup& run, RunObserver* observer) {
    const Rule& rule = *run.rule;
    if (plan.medium == Medium::Plain) {
        LatticeLife lattice;
        lattice.setupRule(rule.birth, rule.survival);
        if (plan.config) {
            if (!lattice.loadSpaceFromFile(plan.config->path) || !matchesPlan(lattice, plan)) return std::nullopt;
        } else {
            const Densities& d = *run.densities;
            lattice.setDimensions(plan.columns, plan.rows);
            std::srand(*run.seed);
            lattice.setRandomCondition(d[0], d[1]);
        }
        return evolve<2>(lattice, plan, run, observer);
    }
    LatticeLifeWMemory lattice;
    if (plan.config) {
        lattice.setFunctionType(*run.functionType);
        lattice.setupRule(rule.birth, rule.survival);
        if (!lattice.loadSpaceFromFile(plan.config->path) || !matchesPlan(lattice, plan) ||
            lattice.getTau() != *run.tau)
            return std::nullopt;
    } else {
        const Densities& d = *run.densities;
        lattice.setupRule(rule.birth, rule.survival);
        lattice.setFunctionType(*run.functionType);
        lattice.setDimensions(plan.columns, plan.rows, *run.tau);
        std::srand(*run.seed);
        lattice.setRandomCondition(d[0], d[1]);
    }
    return evolve<2>(lattice, plan, run, observer);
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
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

std::optional<RunResult> runOne(const SweepPlan& plan, const RunSetup& run, RunObserver* observer) {
    return plan.simulator == Simulator::Quendra ? runQuendra(plan, run, observer) : runTolvika(plan, run, observer);
}

std::optional<std::string> runSweep(const SweepPlan& plan, const SweepOutputs& outputs) {
    EntryWriter writer(plan, outputs.history, outputs.progress);
    RunObserver* observer = outputs.history || outputs.progress ? &writer : nullptr;

    if (!writeAll(outputs.rows, rowsHeader(plan))) return "cannot write the rows";
    if (outputs.history && !writeAll(outputs.history, historyHeader(plan))) return "cannot write the history";

    const std::int64_t runs = runCount(plan);
    std::string row;
    for (std::int64_t r = plan.shard.index; r < runs; r += plan.shard.count) {
        const RunSetup run = runAt(plan, r);
        const std::optional<RunResult> result = runOne(plan, run, observer);
        if (!result) {
            std::string error(1, '\'');
            error += plan.config->path.string();
            error += "' no longer loads as it did when the sweep started";
            return error;
        }
        row.clear();
        appendRow(row, plan, run, *result);
        if (!writeAll(outputs.rows, row)) return "cannot write the rows";
        if (outputs.progress) outputs.progress->runDone();
    }
    if (std::fflush(outputs.rows) != 0 || std::ferror(outputs.rows)) return "cannot write the rows";
    if (outputs.history && (std::fflush(outputs.history) != 0 || std::ferror(outputs.history)))
        return "cannot write the history";
    if (outputs.progress) outputs.progress->finish();
    return std::nullopt;
}

}  // namespace sweep
