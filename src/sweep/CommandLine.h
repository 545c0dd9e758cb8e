// CommandLine: the options and operands of one of vorlane-sweep's commands, read by one set of rules.
#pragma once

#include "support/Result.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

/// What a command accepts. Options are written "--name VALUE" or "--name=VALUE"; "-o" is
/// "--output".
struct CommandSyntax {
    std::set<std::string_view> valueOptions;  ///< options that take a value
    std::set<std::string_view> flags;         ///< options that take none
    std::set<std::string_view> repeatable;    ///< value options that may be given more than once
    std::size_t operands = 0;                 ///< arguments that are not options, at most this many
};

/// A command line read by its syntax.
struct CommandLine {
    /// Every option given, by its name without dashes, with its values in the order given; a
    /// flag has one empty value.
    std::map<std::string, std::vector<std::string>, std::less<>> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const { return options.contains(name); }
    /// The (first) value of `name`, or nothing when it was not given.
    std::optional<std::string_view> value(std::string_view name) const;
};

/// Reads `args` (the words after the command's name), or says what is wrong with them: an
/// unknown option, a value missing or given to a flag, an option given twice, a stray argument.
support::Result<CommandLine> readCommandLine(std::span<const std::string> args, const CommandSyntax& syntax);

}  // namespace sweep
