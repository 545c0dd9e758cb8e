// CSV text of a sweep: the header and rows of the runs, and of the population history.
// Numbers are written the same way in every locale; text fields are quoted.
#pragma once

#include "sweep/SweepPlan.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sweep {

struct RunResult;

/// Names of the states in state order, as they appear in column names.
std::span<const std::string_view> stateNames(Simulator simulator);

/// The header line of the rows CSV, ending in a newline. Its columns depend on the simulator
/// only, so that sweeps of both media can be joined.
std::string rowsHeader(const SweepPlan& plan);

/// Appends the line of one run; fields that do not apply to the run are left empty.
void appendRow(std::string& out, const SweepPlan& plan, const RunSetup& run, const RunResult& result);

/// The header line of the history CSV: combination, start, step, then one count per state.
std::string historyHeader(const SweepPlan& plan);

/// Appends one history entry of `run`: `step` 0 is the start.
void appendHistoryRow(std::string& out, const RunSetup& run, int step, std::span<const int> counts);

/// `text` in double quotes, inner quotes doubled.
void appendQuoted(std::string& out, std::string_view text);

/// The shortest decimal text that reads back as `value` exactly ("0.1", "2.5e-07", "inf").
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, std::int64_t value);

}  // namespace sweep
