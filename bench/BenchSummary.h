// BenchSummary: the console report of a benchmark program, which also keeps every case's
// figures so that the program can end with a summary of its targets and references.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

/// The console report, plus the counters and the CPU time per iteration of every case run, by
/// name and arguments ("Case/1920/1080", without the suffixes the library adds for options such
/// as min_time): their mean and their best over repetitions. Other programs share this
/// machine, and they only ever slow a run down, so the summaries quote the best.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        // Every repetition gets its line; the library's mean, median and deviation lines would
        // only repeat them.
        std::vector<Run> repetitions;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) repetitions.push_back(run);
        ConsoleReporter::ReportRuns(repetitions);
        for (const Run& run : repetitions) {
            if (run.error_occurred || run.iterations == 0) continue;
            const std::string& args = run.run_name.args;
            auto& figures = figures_[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
            add(figures["seconds"], run.cpu_accumulated_time / static_cast<double>(run.iterations));
            for (const auto& [counter, value] : run.counters) add(figures[counter], value.value);
        }
    }

    /// The mean of `counter` ("items_per_second", a user counter, or "seconds": CPU seconds
    /// per iteration) over the runs of case `name`; none when the case did not run.
    std::optional<double> figure(const std::string& name, const std::string& counter) const {
        const Figure* f = find(name, counter);
        if (!f) return std::nullopt;
        return f->sum / f->runs;
    }
    /// The least CPU seconds per iteration of case `name` over its repetitions.
    std::optional<double> seconds(const std::string& name) const {
        const Figure* f = find(name, "seconds");
        if (!f) return std::nullopt;
        return f->least;
    }
    /// The most items per second of case `name` over its repetitions.
    std::optional<double> rate(const std::string& name) const {
        const Figure* f = find(name, "items_per_second");
        if (!f || f->most <= 0) return std::nullopt;
        return f->most;
    }

private:
    struct Figure {
        double sum = 0;
        double least = 0;
        double most = 0;
        int runs = 0;
    };
    static void add(Figure& f, double value) {
        f.least = f.runs == 0 ? value : std::min(f.least, value);
        f.most = f.runs == 0 ? value : std::max(f.most, value);
        f.sum += value;
        ++f.runs;
    }
    const Figure* find(const std::string& name, const std::string& counter) const {
        const auto found = figures_.find(name);
        if (found == figures_.end()) return nullptr;
        const auto value = found->second.find(counter);
        if (value == found->second.end() || value->second.runs == 0) return nullptr;
        return &value->second;
    }
    std::map<std::string, std::map<std::string, Figure>> figures_;
};

inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

/// Written by each program that uses the shared Qt main: the summary printed after the run.
void printSummary(const SummaryReporter& reporter);

}  // namespace bench
