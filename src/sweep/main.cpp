// vorlane-sweep: the automata without windows, over a grid of parameters, written as CSV.
#include "sweep/Arguments.h"
#include "sweep/Progress.h"
#include "sweep/SweepRunner.h"
#include "support/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
// Rows are small and many; a large buffer keeps writing out of the sweep's time.
constexpr std::size_t kOutputBuffer = std::size_t{1} << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int badArguments(const std::string& message) {
    std::fprintf(stderr, "vorlane-sweep: %s\nTry 'vorlane-sweep --help'.\n", message.c_str());
    return kBadArguments;
}

// The sweep's own output files, opened before anything runs. A file this program created is
// removed again if the other cannot be opened, so a bad path leaves nothing behind.
class OutputFiles {
public:
    support::Result<> open(const sweep::SweepPlan& plan) {
        if (!plan.output.empty()) {
            if (support::Result<> opened = openOne(plan.output, rows_); !opened) return opened;
        }
        if (!plan.history.empty()) {
            if (support::Result<> opened = openOne(plan.history, history_); !opened) {
                rows_.reset();
                for (const std::string& path : created_) std::remove(path.c_str());
                return opened;
            }
        }
        return {};
    }

    std::FILE* rows() const { return rows_ ? rows_.get() : stdout; }
    std::FILE* history() const { return history_.get(); }

    // fclose reports the write errors that buffering held back.
    bool close() {
        bool ok = true;
        if (rows_) ok = std::fclose(rows_.release()) == 0 && ok;
        if (history_) ok = std::fclose(history_.release()) == 0 && ok;
        return ok;
    }

private:
    support::Result<> openOne(const std::filesystem::path& path, FilePtr& file) {
        struct stat before {};
        const bool existed = ::stat(path.c_str(), &before) == 0;
        file.reset(std::fopen(path.c_str(), "wb"));
        if (!file) return support::fail("cannot write '" + path.string() + "': " + std::strerror(errno));
        std::setvbuf(file.get(), nullptr, _IOFBF, kOutputBuffer);
        if (!existed) created_.push_back(path.string());
        return {};
    }

    FilePtr rows_;
    FilePtr history_;
    std::vector<std::string> created_;
};

}  // namespace

int main(int argc, char** argv) {
    // The lattices' trace lines would land among the CSV rows on standard output.
    support::setTraceEnabled(false);

    const std::vector<std::string> args(argv + 1, argv + argc);
    const support::Result<sweep::ParsedArguments> read = sweep::parseArguments(args);
    if (!read) return badArguments(read.error());
    const sweep::ParsedArguments& parsed = *read;
    if (parsed.action == sweep::ParsedArguments::Action::Help) {
        std::fputs(sweep::usage().c_str(), stdout);
        return 0;
    }
    const sweep::SweepPlan& plan = parsed.plan;

    OutputFiles files;
    if (support::Result<> opened = files.open(plan); !opened) return badArguments(opened.error());
    if (plan.output.empty()) std::setvbuf(stdout, nullptr, _IOFBF, kOutputBuffer);
    for (const std::string& note : parsed.notes) std::fprintf(stderr, "vorlane-sweep: note: %s\n", note.c_str());

    // A bar redrawn between rows on the same terminal would garble both.
    const bool rowsOnTerminal = plan.output.empty() && ::isatty(STDOUT_FILENO);
    std::optional<sweep::Progress> progress;
    if (!plan.quiet && ::isatty(STDERR_FILENO) && !rowsOnTerminal) {
        const std::int64_t runs = sweep::shardRunCount(plan);
        progress.emplace(stderr, runs, runs * (std::int64_t{plan.steps} + 1) * plan.cells());
    }

    const support::Result<> swept =
        sweep::runSweep(plan, {files.rows(), files.history(), progress ? &*progress : nullptr});
    const bool closed = files.close();
    if (!swept || !closed || std::fflush(stdout) != 0) {
        if (progress) std::fputc('\n', stderr);
        std::fprintf(stderr, "vorlane-sweep: %s\n", !swept ? swept.error().c_str() : "cannot finish writing the output");
        return kFailed;
    }
    return 0;
}
