#include "sweep/Arguments.h"

#include "sweep/CommandLine.h"
#include "sweep/PlotArguments.h"

#include "automata/ConfigFile.h"
#include "automata/Limits.h"
#include "support/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace sweep {

namespace {

constexpr int kMaxSteps = 1'000'000'000;
constexpr int kMaxNeighbours = 8;
// Decimal shares need not add up exactly in doubles: 0.6 + 0.3 + 0.1 gives 0.9999999999999999,
// which an exact comparison with 1 would refuse.
constexpr double kDensitySumTolerance = 1e-9;
// Far more runs than any machine makes, and small enough that run numbers never overflow.
constexpr std::int64_t kMaxRuns = std::int64_t{1} << 53;

// Options that take a value, and the flags that do not.
const std::set<std::string_view> kValueOptions{
    "simulator", "medium", "rows", "columns", "steps", "thresholds", "rules", "tau", "function-type",
    "densities", "starts", "seed", "config", "shard", "output", "history"};
const std::set<std::string_view> kFlags{"quiet", "cycles", "help", "version"};

// Thrown inside this file only, to leave the reading at the first bad value; parseArguments
// turns it into an answer.
struct BadArgument {
    std::string message;
};

// Unlike support::fail, which returns an Error, this one throws. Being [[noreturn]], it lets a
// caller such as required use its value straight after the check.
[[noreturn]] void fail(std::string message) { throw BadArgument{std::move(message)}; }

std::string inQuotes(std::string_view text) {
    std::string out(1, '\'');
    out += text;
    out += '\'';
    return out;
}

// A number for a message, as a person would write it: 0.6 + 0.3 + 0.2 is 1.0999999999999999 in
// doubles, but 1.1 to the user. Fifteen significant digits drop that rounding and keep every
// digit by which a refused sum differs from 1 (more than 1e-9). Locale-free, like the rows.
std::string numberText(double value) {
    char text[32];
    // Fifteen digits in general format take at most 22 characters, as in -1.23456789012345e-308,
    // so the buffer is long enough and `error` needs no check. to_chars writes no terminating
    // zero, hence the string built up to `end`.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, end);
}

// ---- Values --------------------------------------------------------------------------------

std::int64_t wholeNumber(std::string_view option, std::string_view text, std::int64_t least, std::int64_t most) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading blank or plus sign and stops at the first character that does
    // not fit, so 12x leaves `end` short of the text and is refused. A number too big for 64 bits
    // is read to its last digit and passes here, so that the next check can report it as out of
    // range.
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size())
        fail("--" + std::string(option) + ": " + inQuotes(text) + " is not a whole number");
    if (error == std::errc::result_out_of_range || value < least || value > most)
        fail("--" + std::string(option) + ": " + std::string(text) + " is out of range (" + std::to_string(least) +
             " to " + std::to_string(most) + ")");
    return value;
}

double realNumber(std::string_view option, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads the words inf and nan, which isfinite refuses. A nan would otherwise
    // pass both the range and the sum test in densityList, since its comparisons there are false.
    // A value too big for a double, such as 1e999, fails here too.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        fail("--" + std::string(option) + ": " + inQuotes(text) + " is not a number");
    return value;
}

// Keeps empty parts so that callers can see a missing one: 1,,2 gives 1, an empty part and 2, and
// an empty text gives one empty part, never an empty vector. The parts are views into `text` and
// live no longer than its characters.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// The comma-separated items of a list, none of them empty.
std::vector<std::string_view> items(std::string_view option, std::string_view text) {
    std::vector<std::string_view> parts = split(text, ',');
    // An empty text comes back from split as one empty part, so it is refused here as well, and a
    // list that is returned has at least one item.
    for (std::string_view part : parts)
        if (part.empty()) fail("--" + std::string(option) + ": the list " + inQuotes(text) + " has an empty item");
    return parts;
}

// Each value once: a repeated value would only repeat runs, and is more likely a slip.
template <class T, class Text>
void checkDistinct(std::string_view option, const std::vector<T>& values, Text text) {
    // Values are compared after parsing, so 1..4,3 and 1,01 are both refused. Each is held against
    // those before it, which costs quadratic time in the length of the list.
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (values[i] == values[j])
                fail("--" + std::string(option) + ": " + text(values[i]) + " is listed twice");
}

// Whole numbers and ranges "low..high", e.g. "1..4,8".
std::vector<int> integerList(std::string_view option, std::string_view text, int least, int most) {
    std::vector<int> values;
    for (std::string_view item : items(option, text)) {
        const std::size_t dots = item.find("..");
        if (dots == std::string_view::npos) {
            values.push_back(static_cast<int>(wholeNumber(option, item, least, most)));
            continue;
        }
        // A missing end, as in 1.. or ..4, is an empty text, which wholeNumber refuses. Both ends
        // are within the bounds before the range is expanded, so a huge range cannot fill memory.
        // 1..4 adds 1, 2, 3 and 4; 4..4 adds just 4.
        const int low = static_cast<int>(wholeNumber(option, item.substr(0, dots), least, most));
        const int high = static_cast<int>(wholeNumber(option, item.substr(dots + 2), least, most));
        if (low > high) fail("--" + std::string(option) + ": the range " + inQuotes(item) + " runs backwards");
        for (int v = low; v <= high; ++v) values.push_back(v);
    }
    checkDistinct(option, values, [](int v) { return std::to_string(v); });
    return values;
}

std::vector<Thresholds> thresholdList(std::string_view text) {
    std::vector<Thresholds> values;
    for (std::string_view item : items("thresholds", text)) {
        const std::vector<std::string_view> pair = split(item, ':');
        // 1 splits into one part and 1:8:2 into three, so both are refused here; 1: has two parts
        // and fails in wholeNumber on the empty second one.
        if (pair.size() != 2) fail("--thresholds: " + inQuotes(item) + " is not a pair theta1:theta2");
        values.push_back({static_cast<int>(wholeNumber("thresholds", pair[0], 0, kMaxNeighbours)),
                          static_cast<int>(wholeNumber("thresholds", pair[1], 0, kMaxNeighbours))});
    }
    checkDistinct("thresholds", values,
                  [](const Thresholds& t) { return std::to_string(t.theta1) + ":" + std::to_string(t.theta2); });
    return values;
}

// "B3/S23": birth and survival digits. Other characters would be skipped by the lattice, so a
// typo would silently run another rule; the sweep refuses them instead.
std::vector<Rule> ruleList(std::string_view text) {
    std::vector<Rule> values;
    for (std::string_view item : items("rules", text)) {
        const std::vector<std::string_view> parts = split(item, '/');
        // Accepts either case, since 'B' plus the distance from 'A' to 'a' is 'b'. The test for an
        // empty part must come first, because an empty view has no part[0] to read.
        const auto starts = [](std::string_view part, char letter) {
            return !part.empty() && (part[0] == letter || part[0] == letter + ('a' - 'A'));
        };
        if (parts.size() != 2 || !starts(parts[0], 'B') || !starts(parts[1], 'S'))
            fail("--rules: " + inQuotes(item) + " is not a rule like B3/S23");
        // Only the letters are dropped. The digits stay in the order typed, and either text may be
        // empty: B/S23 becomes an empty birth text and 23.
        Rule rule{std::string(parts[0].substr(1)), std::string(parts[1].substr(1))};
        for (const std::string& digits : {rule.birth, rule.survival})
            for (char c : digits)
                if (c < '0' || c > '0' + kMaxNeighbours)
                    fail("--rules: " + inQuotes(item) + " holds " + inQuotes(std::string_view(&c, 1)) +
                         "; neighbour counts are the digits 0 to 8");
        values.push_back(std::move(rule));
    }
    checkDistinct("rules", values, [](const Rule& r) { return "B" + r.birth + "/S" + r.survival; });
    return values;
}

std::vector<Densities> densityList(std::string_view text, Simulator simulator) {
    const int states = stateCount(simulator);
    const std::string layout = simulator == Simulator::Quendra ? "rest:excited:refractory" : "death:alive";
    std::vector<Densities> values;
    for (std::string_view item : items("densities", text)) {
        const std::vector<std::string_view> parts = split(item, ':');
        if (static_cast<int>(parts.size()) != states)
            fail("--densities: " + inQuotes(item) + " is not " + std::to_string(states) + " densities " + layout);
        Densities densities;
        double sum = 0;
        for (std::string_view part : parts) {
            const double d = realNumber("densities", part);
            // Checked share by share, because the sum alone would let 1.5:-0.5 through: it adds up
            // to exactly 1.
            if (d < 0 || d > 1) fail("--densities: " + std::string(part) + " is not between 0 and 1");
            densities.push_back(d);
            sum += d;
        }
        // The shares are kept as read and not rescaled, so the densities of a plan may still sum
        // to slightly more or less than 1.
        if (std::abs(sum - 1.0) > kDensitySumTolerance)
            fail("--densities: " + inQuotes(item) + " sums to " + numberText(sum) + ", not 1");
        values.push_back(std::move(densities));
    }
    checkDistinct("densities", values, [&](const Densities& d) {
        std::string t;
        for (double v : d) t += (t.empty() ? "" : ":") + numberText(v);
        return t;
    });
    return values;
}

Shard shardOf(std::string_view text) {
    const std::vector<std::string_view> parts = split(text, '/');
    if (parts.size() != 2) fail("--shard: " + inQuotes(text) + " is not I/N");
    Shard shard;
    // N is at least 1, so the stride between a shard's runs is never 0, and 0/1 is the whole
    // sweep. 2/3 is the last of three shards; 3/3 is refused below.
    shard.count = wholeNumber("shard", parts[1], 1, kMaxRuns);
    shard.index = wholeNumber("shard", parts[0], 0, kMaxRuns);
    if (shard.index >= shard.count)
        fail("--shard: " + inQuotes(text) + ": I counts from 0 and must be below N");
    return shard;
}

// ---- Configuration file --------------------------------------------------------------------

const automata::FileFormat& formatOf(Simulator simulator) {
    return simulator == Simulator::Quendra ? automata::kExcitableFormat : automata::kLifeFormat;
}

std::string simulatorName(Simulator simulator) { return simulator == Simulator::Quendra ? "quendra" : "tolvika"; }

[[noreturn]] void notValid(const std::filesystem::path& path, Simulator simulator, const std::string& reason) {
    const automata::FileFormat& format = formatOf(simulator);
    fail("--config: " + inQuotes(path.string()) + " is not a valid " + simulatorName(simulator) + " configuration file (" +
         std::string(format.plainMagic) + " or " + std::string(format.memoryMagic) + "): " + reason);
}

struct CheckedConfig {
    ConfigStart start;
    Medium medium;
};

// The kind and size of `path` from its header alone, so that every cheaper mistake on the
// command line is said before a large file is read.
CheckedConfig checkConfigHeader(const std::filesystem::path& path, Simulator simulator) {
    const automata::FileCheck check = automata::checkConfigHeader(path, formatOf(simulator));
    if (!check.valid()) {
        if (check.fileType == automata::kUnknownFile) {
            if (support::Result<support::FilePtr> file = support::openRegularFile(path); !file)
                fail("--config: cannot read " + inQuotes(path.string()) + ": " + file.error());
            const Simulator other = simulator == Simulator::Quendra ? Simulator::Tolvika : Simulator::Quendra;
            if (automata::checkConfigHeader(path, formatOf(other)).fileType != automata::kUnknownFile)
                fail("--config: " + inQuotes(path.string()) + " is a " + simulatorName(other) +
                     " configuration file, not a " + simulatorName(simulator) + " one");
        }
        notValid(path, simulator, check.status.error());
    }
    CheckedConfig checked;
    checked.start.path = path;
    checked.start.rows = check.rows;
    checked.start.columns = check.columns;
    checked.start.tau = check.tau;
    checked.medium = check.fileType == automata::kMemoryFile ? Medium::Memory : Medium::Plain;
    return checked;
}

// The whole file read as a lattice would read it, once the command line is otherwise right.
void checkConfigCells(const ConfigStart& start, Simulator simulator) {
    const auto content = automata::readConfigFile(start.path, formatOf(simulator), automata::Diagnostics::None);
    if (!content) notValid(start.path, simulator, content.error());
    if (content->grid.rows() != start.rows || content->grid.columns() != start.columns)
        fail("--config: " + inQuotes(start.path.string()) + " changed while it was read");
}

// ---- The plan ------------------------------------------------------------------------------

using Options = std::map<std::string, std::string, std::less<>>;

Options optionsOf(std::span<const std::string> args) {
    const support::Result<CommandLine> line = readCommandLine(args, {kValueOptions, kFlags, {}, 0});
    if (!line) fail(line.error());
    Options options;
    // Just the first value of each name is kept, copied because the parsed line ends with this
    // function. For a flag only its presence counts, so planOf asks contains() for it.
    for (const auto& [name, values] : line->options) options[name] = values.front();
    return options;
}

// The view points into the map, so `options` must outlive it. An option given with an empty text
// answers an empty view, not nullopt; planOf tells the two apart for --output and --history.
std::optional<std::string_view> optionValue(const Options& options, std::string_view name) {
    const auto found = options.find(name);
    if (found == options.end()) return std::nullopt;
    return std::string_view(found->second);
}

std::string_view required(const Options& options, std::string_view name, std::string_view why) {
    const auto value = optionValue(options, name);
    if (!value) fail("--" + std::string(name) + " is missing" + std::string(why));
    return *value;
}

// Refuses an option that would have no effect rather than ignoring it, so that nobody takes a
// sweep to have used it. `why` completes the sentence that the option's name begins.
void forbid(const Options& options, std::string_view name, std::string_view why) {
    if (options.contains(name)) fail("--" + std::string(name) + " " + std::string(why));
}

// Whether two paths name one file, existing or not ("rows.csv" and "./rows.csv" do).
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    // weakly_canonical resolves the part of a path that exists and normalises the rest, so an
    // output not yet created can be compared. The error_code forms matter because parseArguments
    // catches only BadArgument, and a filesystem_error would go past it.
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error) ==
           std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
}

SweepPlan planOf(const Options& options, std::vector<std::string>& notes) {
    SweepPlan plan;
    const std::string_view simulator = required(options, "simulator", " (quendra or tolvika)");
    if (simulator == "quendra")
        plan.simulator = Simulator::Quendra;
    else if (simulator == "tolvika")
        plan.simulator = Simulator::Tolvika;
    else
        fail("--simulator: " + inQuotes(simulator) + " is neither quendra nor tolvika");

    std::optional<Medium> medium;
    if (const auto text = optionValue(options, "medium")) {
        if (*text == "plain")
            medium = Medium::Plain;
        else if (*text == "memory")
            medium = Medium::Memory;
        else
            fail("--medium: " + inQuotes(*text) + " is neither plain nor memory");
    }

    if (const auto path = optionValue(options, "config")) {
        for (const char* name : {"rows", "columns"}) forbid(options, name, "does not apply: the configuration file gives the size");
        for (const char* name : {"densities", "starts", "seed"})
            forbid(options, name, "does not apply: a configuration-file start is not random");
        const CheckedConfig checked = checkConfigHeader(*path, plan.simulator);
        if (medium && *medium != checked.medium)
            fail("--config: " + inQuotes(*path) + " is a " + (checked.medium == Medium::Memory ? "memory" : "plain") +
                 " file, but --medium is " + std::string(*optionValue(options, "medium")));
        plan.medium = checked.medium;
        plan.rows = checked.start.rows;
        plan.columns = checked.start.columns;
        plan.config = checked.start;
    } else {
        plan.medium = medium.value_or(Medium::Plain);
        plan.rows = static_cast<int>(wholeNumber("rows", required(options, "rows", " (lattice rows)"), automata::kMinSide, INT_MAX));
        plan.columns =
            static_cast<int>(wholeNumber("columns", required(options, "columns", " (lattice columns)"), automata::kMinSide, INT_MAX));
        if (plan.cells() > automata::kMaxCells)
            fail("--rows and --columns: " + std::to_string(plan.rows) + " x " + std::to_string(plan.columns) +
                 " is more than " + std::to_string(automata::kMaxCells) + " cells");
        plan.densities = densityList(required(options, "densities", " (initial share of each state)"), plan.simulator);
        if (const auto text = optionValue(options, "starts")) plan.starts = static_cast<int>(wholeNumber("starts", *text, 1, INT_MAX));
        if (const auto text = optionValue(options, "seed"))
            plan.seedBase = static_cast<unsigned>(wholeNumber("seed", *text, 1, UINT_MAX));
        if (std::int64_t{plan.seedBase} + plan.starts - 1 > std::int64_t{UINT_MAX})
            fail("--seed and --starts: the last start's seed " + std::to_string(std::int64_t{plan.seedBase} + plan.starts - 1) +
                 " is above " + std::to_string(UINT_MAX));
    }

    plan.steps = static_cast<int>(wholeNumber("steps", required(options, "steps", " (steps per run)"), 0, kMaxSteps));

    if (plan.simulator == Simulator::Quendra) {
        forbid(options, "rules", "is for tolvika; quendra takes --thresholds");
        plan.thresholds = thresholdList(required(options, "thresholds", " (pairs theta1:theta2)"));
    } else {
        forbid(options, "thresholds", "is for quendra; tolvika takes --rules");
        plan.rules = ruleList(required(options, "rules", " (rules like B3/S23)"));
    }

    if (plan.medium == Medium::Plain) {
        forbid(options, "tau", "applies to the memory medium only");
        forbid(options, "function-type", "applies to the memory medium only");
    } else {
        const int topType = plan.simulator == Simulator::Quendra ? 1 : 2;
        // The depth before the function type, as the options are listed.
        if (plan.config) {
            const int fileTau = plan.config->tau;
            plan.taus = {fileTau};
            if (const auto text = optionValue(options, "tau")) {
                const std::vector<int> listed = integerList("tau", *text, 1, automata::kMaxTau);
                if (std::find(listed.begin(), listed.end(), fileTau) == listed.end())
                    fail("--tau: the memory file " + inQuotes(plan.config->path.string()) + " has tau " +
                         std::to_string(fileTau) + ", which is not in the list " + std::string(*text));
                if (listed.size() > 1)
                    notes.push_back("the memory file " + inQuotes(plan.config->path.string()) + " holds a history of tau " +
                                    std::to_string(fileTau) + "; only that tau is run");
            }
        } else {
            plan.taus = integerList("tau", required(options, "tau", " (memory depths)"), 1, automata::kMaxTau);
        }
        plan.functionTypes = integerList("function-type", required(options, "function-type", " (memory function types)"), 0, topType);
    }

    if (const auto text = optionValue(options, "shard")) plan.shard = shardOf(*text);
    if (const auto text = optionValue(options, "output")) {
        if (text->empty()) fail("--output needs a file name");
        plan.output = *text;
    }
    if (const auto text = optionValue(options, "history")) {
        if (text->empty()) fail("--history needs a file name");
        plan.history = *text;
    }
    if (!plan.output.empty() && !plan.history.empty() && samePath(plan.output, plan.history))
        fail("--output and --history name the same file");
    for (const std::filesystem::path* written : {&plan.output, &plan.history})
        if (plan.config && !written->empty() && samePath(*written, plan.config->path))
            fail("--output or --history names the configuration file, which the sweep reads");
    plan.quiet = options.contains("quiet");
    plan.cycles = options.contains("cycles");

    // Overflow-free: each factor is at most kMaxRuns before the check.
    std::int64_t runs = plan.starts;
    for (std::size_t axis : {plan.thresholds.size() + plan.rules.size(), plan.taus.size(), plan.functionTypes.size(),
                             plan.densities.size()}) {
        if (__builtin_mul_overflow(runs, static_cast<std::int64_t>(std::max<std::size_t>(axis, 1)), &runs) ||
            runs > kMaxRuns)
            fail("the sweep has too many runs");
    }
    if (plan.config) checkConfigCells(*plan.config, plan.simulator);
    return plan;
}

}  // namespace

support::Result<ParsedArguments> parseArguments(std::span<const std::string> args) {
    ParsedArguments parsed;
    // Looked for in the raw words before any option is read, so help is given even when other
    // arguments are wrong, and it wins over --version whatever their order.
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        parsed.action = ParsedArguments::Action::Help;
        return parsed;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        parsed.action = ParsedArguments::Action::Version;
        return parsed;
    }
    // The checks deep in the reading throw their message; it leaves here as the failed result.
    try {
        // Notes are added to `parsed` as planOf goes along. When it throws after adding one,
        // `parsed` is dropped, so a refused command line yields the message alone.
        parsed.plan = planOf(optionsOf(args), parsed.notes);
    } catch (const BadArgument& bad) {
        return support::fail(bad.message);
    }
    return parsed;
}

// The limits in this text are typed by hand, not taken from the constants: a change to kMaxSteps,
// kMaxNeighbours, kDensitySumTolerance or the automata limits must be made here too. The raw
// string is broken in two places to splice in the plot command's usage line and options, which
// therefore follow their own source.
std::string usage() {
    return R"(Usage: vorlane-sweep --simulator quendra|tolvika --steps N [options]
  or:  )" + std::string(kPlotUsageLine) + R"(

Runs Quendra's excitable medium or Tolvika's Life-like automaton without a window, once for
every combination of the listed parameter values and every start, and writes one CSV row per run.

What runs
  --simulator NAME        quendra or tolvika
  --medium KIND           plain (default) or memory; with --config, the file's kind
  --rows N, --columns N   lattice size: each at least 2, at most 67108864 cells in all
  --steps N               steps per run, 0 to 1000000000

Parameter lists (comma-separated; every combination runs)
  --thresholds T1:T2,...  quendra: a resting cell is excited when T1 <= excited neighbours <= T2
                          (each 0 to 8), e.g. 1:8,2:3
  --rules B../S..,...     tolvika: birth and survival neighbour counts, digits 0 to 8, e.g.
                          B3/S23,B36/S23 (B/S23: nothing is born)
  --tau LIST              memory: history depths, 1 to 32; ranges allowed, e.g. 1..4,8,16
  --function-type LIST    memory: 0 the most frequent state, 1 the least frequent; tolvika also
                          2, alive when the history holds an even number of living states
  --densities LIST        the initial share of every state, colon-separated: quendra
                          rest:excited:refractory, tolvika death:alive, e.g. 0.6:0.3:0.1. Each
                          item must sum to 1 (within 1e-9); the lattice draws rest (death) and
                          excited from the first shares and leaves the rest refractory.

Starts
  --starts K              random starts per combination (default 1)
  --seed BASE             start k of every combination seeds the C library's generator with
                          BASE + k (default 1, at least 1: seeds 0 and 1 give the same
                          sequence), so every combination sees the same starts and one run can be
                          repeated alone with --seed BASE+k --starts 1. A simulator window
                          whose Seed field holds s starts from the same cells as the row with
                          seed s; seed 1 also gives a fresh window's first start without one.
  --config FILE           start every run from this configuration file instead: no seed, the
                          size and medium come from the file, and a memory file runs at its own
                          tau, which must be in --tau when --tau is given

Output
  -o, --output FILE       the rows CSV (default: standard output)
  --history FILE          also write every run's population history: one line per entry
  --shard I/N             run only runs I, I+N, I+2N, ... (I counts from 0); the rows of the N
                          shards together are the rows of the whole sweep
  --cycles                also find where each run repeats: the columns transient and period
                          (see below)
  --quiet                 no progress bar (it is drawn on standard error when that is a
                          terminal and the rows do not go to the same terminal)
  -h, --help              this text
  --version               the suite's version

Runs are numbered combination * starts + start. Combinations vary the thresholds or rule
slowest, then tau, then the function type, then the densities. Each row holds: combination,
start, seed, simulator, medium, rows, columns, steps, config, theta1 and theta2 (tolvika: birth
and survival), tau, function_type, the densities, then per state the final count and the mean
and population variance of the count over the run's history (one entry for the start and one
per step). Fields that do not apply are empty; text fields are quoted. The history file holds
combination, start, step (0 the start) and the count of every state.

With --cycles each row ends in transient and period: the run's whole state (the cells and, with
memory, every entry of the history and how far it has filled) after step transient is the state
after step transient + period, period the smallest such and transient the first step of that
cycle; a fixed point, a lattice that died out too, has period 1. Both are empty when no repeat
was confirmed by the last step; one of transient T and period P is confirmed at the latest by
step 2 max(T + 1, P) + P.

Exit status: 0 when every run was written, 1 when the sweep failed while running, 2 for bad
arguments (then nothing is run).

Pictures of a sweep
  'vorlane-sweep plot' draws a rows CSV as a PNG: a heatmap of a column over two parameters, or
  a line over one with the spread of the starts. 'vorlane-sweep plot --help' tells more.

Plot options
)" + plotOptions();
}

}  // namespace sweep
