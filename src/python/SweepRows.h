// SweepRows: a sweep asked for by keyword options, its rows answered as the fields of the CSV
// that vorlane-sweep writes for the same options.
#pragma once

#include "sweep/Arguments.h"
#include "support/Result.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace python {

/// One field of a row: empty, text, a whole number or a real number, by its column.
using Field = std::variant<std::monostate, std::string, std::int64_t, double>;

/// The plan of vorlane-sweep's options given as (name, value) pairs, a name without its dashes
/// and with `_` for `-`, as a script names keywords. The output options are refused: the rows
/// come back to the caller. Reasons as the program gives them.
support::Result<sweep::ParsedArguments> sweepOf(const std::vector<std::pair<std::string, std::string>>& options);

/// The columns of the plan's rows, in the CSV's order.
std::vector<std::string> rowColumns(const sweep::SweepPlan& plan);

/// Makes run `run` of `plan` and answers its row: the CSV line the program writes for it, read
/// back field by field. Fails when the plan's configuration file no longer loads.
support::Result<std::vector<Field>> runRow(const sweep::SweepPlan& plan, std::int64_t run);

}  // namespace python
