// vorlane-sweep: the automata without windows, over a grid of parameters, written as CSV; and
// `vorlane-sweep plot`, such a CSV drawn as a picture.
#include "sweep/Arguments.h"
#include "sweep/OutputFile.h"
#include "sweep/PlotCommand.h"
#include "sweep/Progress.h"
#include "sweep/SweepRunner.h"
#include "support/Trace.h"
#include "support/Version.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

int badArguments(const std::string& message) {
    std::fprintf(stderr, "vorlane-sweep: %s\nTry 'vorlane-sweep --help'.\n", message.c_str());
    return kBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
    // The lattices' trace lines would land among the CSV rows on standard output.
    support::setTraceEnabled(false);

    const std::vector<std::string> args(argv + 1, argv + argc);
    // The only command that draws, and the only one that starts Qt.
    if (!args.empty() && args.front() == "plot") return sweep::runPlotCommand(argv[0], std::span(args).subspan(1));
    const support::Result<sweep::ParsedArguments> read = sweep::parseArguments(args);
    if (!read) return badArguments(read.error());
    const sweep::ParsedArguments& parsed = *read;
    if (parsed.action == sweep::ParsedArguments::Action::Help) {
        std::fputs(sweep::usage().c_str(), stdout);
        return 0;
    }
    if (parsed.action == sweep::ParsedArguments::Action::Version) {
        std::printf("vorlane-sweep %s\n", support::suiteVersion());
        return 0;
    }
    const sweep::SweepPlan& plan = parsed.plan;

    // Every output is made before anything runs, and none replaces a file before the sweep has
    // finished: a refused, failed or interrupted sweep leaves the files as they were.
    sweep::removeTemporariesOnSignal();
    sweep::OutputFile rows;
    sweep::OutputFile history;
    if (!plan.output.empty()) {
        if (support::Result<> opened = rows.open(plan.output); !opened) return badArguments(opened.error());
    }
    if (!plan.history.empty()) {
        if (support::Result<> opened = history.open(plan.history); !opened) return badArguments(opened.error());
    }
    if (plan.output.empty()) std::setvbuf(stdout, nullptr, _IOFBF, sweep::kOutputBuffer);
    for (const std::string& note : parsed.notes) std::fprintf(stderr, "vorlane-sweep: note: %s\n", note.c_str());

    // A bar redrawn between rows on the same terminal would garble both.
    const bool rowsOnTerminal = plan.output.empty() && ::isatty(STDOUT_FILENO);
    std::optional<sweep::Progress> progress;
    if (!plan.quiet && ::isatty(STDERR_FILENO) && !rowsOnTerminal) {
        const std::int64_t runs = sweep::shardRunCount(plan);
        progress.emplace(stderr, runs, runs * (std::int64_t{plan.steps} + 1) * plan.cells());
    }

    support::Result<> swept =
        sweep::runSweep(plan, {plan.output.empty() ? stdout : rows.stream(), history.stream(), progress ? &*progress : nullptr});
    // The rows last: a rows file in its place means the history is in its place too.
    if (swept && history.stream()) swept = history.commit();
    if (swept && rows.stream()) swept = rows.commit();
    errno = 0;
    if (swept && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        swept = support::fail(std::string("cannot finish writing the output: ") + std::strerror(errno != 0 ? errno : EIO));
    if (!swept) {
        if (progress) std::fputc('\n', stderr);
        std::fprintf(stderr, "vorlane-sweep: %s\n", swept.error().c_str());
        return kFailed;
    }
    return 0;
}
