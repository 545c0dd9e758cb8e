// SweepRunner: one run of a sweep on a simulation as the windows start one, and the loop over a
// shard's runs that writes the CSV rows.
#pragma once

#include "automata/Grid.h"
#include "support/Result.h"

#include "sweep/PopulationStats.h"
#include "sweep/SweepPlan.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace sweep {

class Progress;

/// What a run leaves behind: the counts after its last step and the statistics of its history.
struct RunResult {
    std::array<int, kMaxStates> finalCounts{};
    std::array<double, kMaxStates> mean{};
    std::array<double, kMaxStates> variance{};
    std::int64_t entries = 0;
    /// With cycles asked for: the first step of the cycle the run's whole state entered and the
    /// cycle's period, when the repeat was confirmed by the last step.
    std::optional<int> transient;
    std::optional<int> period;
};

/// Told of every history entry as a run makes it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    /// Entry `step` of `run` (0 the start, then one per step): each state's count, in state order.
    virtual void entry(const RunSetup& run, int step, std::span<const int> counts) = 0;
};

/// Makes one run: a fresh simulation started as the simulator windows start theirs, the
/// generator seeded just before a random start, then `plan.steps` steps. `observer` may be
/// null. Nothing when the configuration file no longer loads as it did when the plan was checked.
std::optional<RunResult> runOne(const SweepPlan& plan, const RunSetup& run, RunObserver* observer);

/// The cells `run` starts from, drawn or loaded as runOne does, so that a row of a sweep can be
/// looked at again; nothing when the configuration file no longer loads.
std::optional<automata::Grid> startingCells(const SweepPlan& plan, const RunSetup& run);

/// Where a sweep writes: the rows CSV, and optionally the history CSV and a progress display.
struct SweepOutputs {
    std::FILE* rows = nullptr;
    std::FILE* history = nullptr;
    Progress* progress = nullptr;
};

/// Runs the runs of `plan.shard` in order, writing the header and one row per run (and, with a
/// history file, its header and one line per entry). Answers an error message, or nothing when
/// every run was made and written.
support::Result<> runSweep(const SweepPlan& plan, const SweepOutputs& outputs);

}  // namespace sweep
