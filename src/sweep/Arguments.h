// Arguments: the sweep's command line read into a plan, with a clear message for every bad value.
#pragma once

#include "sweep/SweepPlan.h"
#include "support/Result.h"

#include <span>
#include <string>
#include <vector>

namespace sweep {

/// What a well-formed command line asks for.
struct ParsedArguments {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    SweepPlan plan;                  ///< complete and checked when `action` is Run
    std::vector<std::string> notes;  ///< things worth telling before a run, e.g. tau values dropped
};

/// Reads the arguments after the program name, or says what is wrong with them. A configuration
/// file named by --config is read and checked here, so that a bad file is reported before
/// anything runs. --help anywhere wins, then --version.
support::Result<ParsedArguments> parseArguments(std::span<const std::string> args);

/// The text that --help prints.
std::string usage();

}  // namespace sweep
