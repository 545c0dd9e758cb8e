/*
 * Sorts a command's words into named options and operands under the syntax it is given. Each word
 * is split, checked and stored in one pass, and the first bad one ends the reading with a message.
 */
#include "sweep/CommandLine.h"

namespace sweep {

namespace {

std::string inQuotes(std::string_view text) {
    std::string out(1, '\'');
    out += text;
    out += '\'';
    return out;
}

}  // namespace

std::optional<std::string_view> CommandLine::value(std::string_view name) const {
    const auto found = options.find(name);
    if (found == options.end()) return std::nullopt;
    // The view points into the map's own string, so it must not outlive this CommandLine. front()
    // needs a stored value, which is why a flag gets an empty one.
    return std::string_view(found->second.front());
}

support::Result<CommandLine> readCommandLine(std::span<const std::string> args, const CommandSyntax& syntax) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name;
        std::optional<std::string> value;
        if (arg == "-o") {
            name = "output";
        } else if (arg.starts_with("--") && arg.size() > 2) {
            const std::size_t equals = arg.find('=');
            // Only the first '=' splits: "--name=a=b" gives "name" and "a=b", while "--name="
            // gives an empty value that still counts as given.
            name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos) value = arg.substr(equals + 1);
        } else if (!arg.starts_with("-") && line.operands.size() < syntax.operands) {
            line.operands.push_back(arg);
            continue;
        } else {
            return support::fail("unexpected argument " + inQuotes(arg));
        }
        const bool takesValue = syntax.valueOptions.contains(name);
        if (!takesValue && !syntax.flags.contains(name)) return support::fail("unknown option " + inQuotes(arg));
        if (takesValue && !value) {
            // An option name where a value belongs means the value was forgotten.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return support::fail("--" + name + " needs a value");
            // A single dash passes, so "--name -1" reads -1; a value starting with two dashes must
            // be written "--name=--x".
            value = args[++i];
        }
        if (!takesValue && value) return support::fail("--" + name + " takes no value");
        if (line.options.contains(name) && !syntax.repeatable.contains(name))
            return support::fail("--" + name + " is given twice");
        line.options[name].push_back(value.value_or(""));
    }
    return line;
}

}  // namespace sweep
