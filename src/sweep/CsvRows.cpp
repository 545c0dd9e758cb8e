#include "sweep/CsvRows.h"

#include "sweep/SweepRunner.h"

#include <array>
#include <charconv>

namespace sweep {

namespace {

// The order is the state's index: entry 0 heads the column filled from densities[0],
// finalCounts[0], mean[0] and variance[0].
constexpr std::array<std::string_view, 3> kQuendraStates{"rest", "excited", "refractory"};
constexpr std::array<std::string_view, 2> kTolvikaStates{"death", "alive"};

// One column per state: "<prefix>_<state>".
void appendStateColumns(std::string& out, Simulator simulator, std::string_view prefix) {
    for (std::string_view state : stateNames(simulator)) {
        out += ',';
        out += prefix;
        out += '_';
        out += state;
    }
}

template <class T>
void appendOptional(std::string& out, const std::optional<T>& value) {
    out += ',';
    // The cast picks the integer overload; a plain int would be ambiguous between it and the
    // double one.
    if (value) appendNumber(out, static_cast<std::int64_t>(*value));
}

}  // namespace

std::span<const std::string_view> stateNames(Simulator simulator) {
    if (simulator == Simulator::Quendra) return kQuendraStates;
    return kTolvikaStates;
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        // A quote inside the text is doubled, so a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// std::to_chars ignores the locale, unlike printf, so a German desktop still writes 0.5.
void appendNumber(std::string& out, double value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits easily in 64 characters.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end);
}

void appendNumber(std::string& out, std::int64_t value) {
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign.
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end);
}

std::string rowsHeader(const SweepPlan& plan) {
    std::string out = "combination,start,seed,simulator,medium,rows,columns,steps,config,";
    out += plan.simulator == Simulator::Quendra ? "theta1,theta2" : "birth,survival";
    out += ",tau,function_type";
    appendStateColumns(out, plan.simulator, "density");
    appendStateColumns(out, plan.simulator, "final");
    appendStateColumns(out, plan.simulator, "mean");
    appendStateColumns(out, plan.simulator, "variance");
    if (plan.cycles) out += ",transient,period";
    out += '\n';
    return out;
}

void appendRow(std::string& out, const SweepPlan& plan, const RunSetup& run, const RunResult& result) {
    appendNumber(out, run.combination);
    out += ',';
    appendNumber(out, std::int64_t{run.start});
    appendOptional(out, run.seed);
    out += ',';
    appendQuoted(out, plan.simulator == Simulator::Quendra ? "quendra" : "tolvika");
    out += ',';
    appendQuoted(out, plan.medium == Medium::Plain ? "plain" : "memory");
    out += ',';
    appendNumber(out, std::int64_t{plan.rows});
    out += ',';
    appendNumber(out, std::int64_t{plan.columns});
    out += ',';
    appendNumber(out, std::int64_t{plan.steps});
    out += ',';
    if (plan.config) appendQuoted(out, plan.config->path.string());
    out += ',';
    if (run.thresholds) {
        appendNumber(out, std::int64_t{run.thresholds->theta1});
        out += ',';
        appendNumber(out, std::int64_t{run.thresholds->theta2});
    } else if (run.rule) {
        appendQuoted(out, run.rule->birth);
        out += ',';
        appendQuoted(out, run.rule->survival);
    } else {
        out += ',';
    }
    appendOptional(out, run.tau);
    appendOptional(out, run.functionType);
    const int states = plan.states();
    for (int s = 0; s < states; ++s) {
        out += ',';
        if (run.densities) appendNumber(out, (*run.densities)[static_cast<std::size_t>(s)]);
    }
    for (int s = 0; s < states; ++s) {
        out += ',';
        appendNumber(out, std::int64_t{result.finalCounts[static_cast<std::size_t>(s)]});
    }
    for (int s = 0; s < states; ++s) {
        out += ',';
        appendNumber(out, result.mean[static_cast<std::size_t>(s)]);
    }
    for (int s = 0; s < states; ++s) {
        out += ',';
        appendNumber(out, result.variance[static_cast<std::size_t>(s)]);
    }
    if (plan.cycles) {
        appendOptional(out, result.transient);
        appendOptional(out, result.period);
    }
    out += '\n';
}

std::string historyHeader(const SweepPlan& plan) {
    std::string out = "combination,start,step";
    for (std::string_view state : stateNames(plan.simulator)) {
        out += ',';
        out += state;
    }
    out += '\n';
    return out;
}

// Takes one count per state in stateNames order; combination and start repeat the values in
// appendRow, so history can be joined to its run.
void appendHistoryRow(std::string& out, const RunSetup& run, int step, std::span<const int> counts) {
    appendNumber(out, run.combination);
    out += ',';
    appendNumber(out, std::int64_t{run.start});
    out += ',';
    appendNumber(out, std::int64_t{step});
    for (int count : counts) {
        out += ',';
        appendNumber(out, std::int64_t{count});
    }
    out += '\n';
}

}  // namespace sweep
