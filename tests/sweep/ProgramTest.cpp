// The vorlane-sweep program run as a user runs it: errors that run nothing, repeatable output
// free of trace lines, shards spread by GNU parallel, and seed 1 against a fresh window.
#include "SweepTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

using sweep_testing::Csv;
using sweep_testing::parseCsv;
using sweep_testing::ProgramRun;
using sweep_testing::readText;
using sweep_testing::runProgram;
using sweep_testing::shellQuoted;
using sweep_testing::words;
using testing_support::ScratchFolder;

namespace {

const std::string kProgram = VORLANE_SWEEP_PROGRAM;
const std::string kFreshWindow = FRESH_WINDOW_PROGRAM;

ProgramRun sweepRun(const std::string& line, const ScratchFolder& folder) {
    return runProgram(kProgram, words(line), folder.path());
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SweepProgram, BadArgumentsRunNothingAndLeaveNoFile) {
    ScratchFolder folder;
    const std::string out = (folder.path() / "rows.csv").string();
    const std::string history = (folder.path() / "history.csv").string();
    const std::string rule = "--simulator tolvika --rows 6 --columns 6 --steps 3 --rules B3/S23";
    const std::string good = rule + " --densities 0.5:0.5";
    struct Case { std::string line; std::string message; };
    const Case cases[] = {
        {good + " --steps 4 -o " + out, "--steps is given twice"},
        {rule + " --densities 0.5:0.6 -o " + out, "sums to 1.1, not 1"},
        {good + " -o " + (folder.path() / "no-such-folder" / "rows.csv").string(), "cannot write"},
        // The rows file opens, the history file does not: the rows file must not stay behind.
        {good + " -o " + out + " --history " + (folder.path() / "no-such-folder" / "h.csv").string(), "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ProgramRun run = sweepRun(c.line, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("vorlane-sweep: "), std::string::npos);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'vorlane-sweep --help'."), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(history));
    }
    const ProgramRun help = sweepRun("--help", folder);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: vorlane-sweep")) << help.out;
}

TEST(SweepProgram, TheSameSweepTwiceGivesIdenticalOutput) {
    ScratchFolder folder;
    // A memory medium: building its tables writes many trace lines, none of which may reach
    // the rows on standard output.
    const std::string line =
        "--simulator quendra --medium memory --rows 16 --columns 12 --steps 20 --thresholds 1:8,2:3 --tau 2,3 "
        "--function-type 0 --densities 0.6:0.3:0.1 --starts 3 --seed 4";
    const auto files = [&](const std::string& name) {
        return " -o " + (folder.path() / (name + ".csv")).string() + " --history " +
               (folder.path() / (name + "-history.csv")).string();
    };
    const ProgramRun first = sweepRun(line + files("first"), folder);
    const ProgramRun second = sweepRun(line + files("second"), folder);
    const ProgramRun toStdout = sweepRun(line, folder);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err, "");

    const std::string rows = readText(folder.path() / "first.csv");
    EXPECT_EQ(readText(folder.path() / "second.csv"), rows);
    EXPECT_EQ(readText(folder.path() / "second-history.csv"), readText(folder.path() / "first-history.csv"));
    EXPECT_EQ(toStdout.out, rows);

    const Csv csv = parseCsv(rows);
    ASSERT_EQ(csv.rows.size(), 12u);
    // Each start of a combination has its own seed and its own lattice.
    std::set<std::string> finals;
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(csv.at(r, "seed"), std::to_string(4 + r));
        finals.insert(csv.at(r, "final_rest") + "/" + csv.at(r, "final_excited") + "/" + csv.at(r, "mean_rest"));
    }
    EXPECT_EQ(finals.size(), 3u);
}

// The sweep split into shards by GNU parallel on this machine, the shards joined by the command
// the manual gives, against the sweep run whole.
TEST(SweepProgram, ShardsUnderGnuParallelJoinIntoTheWholeSweep) {
    ASSERT_EQ(std::system("command -v parallel >/dev/null 2>&1"), 0)
        << "GNU parallel is not installed; ./dev test installs it";
    ScratchFolder folder;
    const std::string line =
        "--simulator tolvika --medium memory --rows 12 --columns 10 --steps 15 --rules B3/S23,B36/S23 --tau 1,4 "
        "--function-type 0,2 --densities 0.7:0.3 --starts 2";
    const ProgramRun whole = sweepRun(line, folder);
    ASSERT_EQ(whole.status, 0) << whole.err;

    const std::string command = "cd " + shellQuoted(folder.path().string()) + " && parallel --will-cite " +
                                shellQuoted(kProgram) + " " + line +
                                " --shard {}/3 --output part-{}.csv ::: 0 1 2 </dev/null"
                                " && { head -n 1 part-0.csv; tail -q -n +2 part-*.csv | LC_ALL=C sort -t, -k1,1n -k2,2n; }"
                                " > sweep.csv";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* part : {"part-0.csv", "part-1.csv", "part-2.csv"})
        EXPECT_LT(linesOf(readText(folder.path() / part)).size(), linesOf(whole.out).size()) << part;
    EXPECT_EQ(readText(folder.path() / "sweep.csv"), whole.out);
    EXPECT_EQ(linesOf(whole.out).size(), 17u);
}

// A window's first random start draws from a generator nobody seeded, which is seed 1.
TEST(SweepProgram, SeedOneIsTheFirstRandomStartOfAFreshWindow) {
    ScratchFolder folder;
    // The window is the real one, set through its controls; flat starts take their size from the
    // lattice view, 3D ones from the typed fields.
    struct Case { std::string sweep; std::string window; };
    const Case cases[] = {
        {"--simulator quendra --medium memory --rows 9 --columns 13 --steps 10 --thresholds 2:5 --tau 3 "
         "--function-type 1 --densities 0.5:0.25:0.25",
         "quendra 3d 13 9 10 3 1 2 5 0.5 0.25 0.25"},
        {"--simulator quendra --rows 9 --columns 13 --steps 10 --thresholds 1:8 --densities 0.6:0.3:0.1",
         "quendra flat 13 9 10 0 0 1 8 0.6 0.3 0.1"},
        {"--simulator tolvika --rows 11 --columns 7 --steps 10 --rules B3/S23 --densities 0.6:0.4",
         "tolvika 3d 7 11 10 0 0 3 23 0.6 0.4"},
        {"--simulator tolvika --medium memory --rows 11 --columns 7 --steps 10 --rules B36/S23 --tau 4 "
         "--function-type 2 --densities 0.7:0.3",
         "tolvika flat 7 11 10 4 2 36 23 0.7 0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        const std::string history = (folder.path() / "history.csv").string();
        const ProgramRun sweep = sweepRun(c.sweep + " --seed 1 --starts 2 --history " + history, folder);
        ASSERT_EQ(sweep.status, 0) << sweep.err;
        const ProgramRun window = runProgram(kFreshWindow, words(c.window), folder.path());
        ASSERT_EQ(window.status, 0) << window.err;

        const std::vector<std::string> lines = linesOf(readText(history));
        const std::vector<std::string> firstStart = withPrefix(lines, "0,0,");
        EXPECT_EQ(firstStart.size(), 11u);
        EXPECT_EQ(firstStart, linesOf(window.out));
        // The second start is another lattice: the comparison is not of two constant series.
        EXPECT_NE(withPrefix(lines, "0,1,"), firstStart);
    }
}

}  // namespace
