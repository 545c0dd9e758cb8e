// The vorlane-sweep program run as a user runs it: errors that run nothing, outputs that are
// whole or untouched, repeatable output free of trace lines, shards spread by GNU parallel and
// by the manual's Slurm array, and seed 1 against a fresh window.
#include "SweepTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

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
const std::string kSweepManual = VORLANE_SWEEP_MANUAL;

namespace fs = std::filesystem;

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
    const ProgramRun version = sweepRun("--version", folder);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vorlane-sweep " VORLANE_VERSION "\n");
}

// What a folder holds: every entry by name, a file with its bytes (a long one by its size and a
// hash of them, to keep failure messages short), a link with its target. A temporary left
// behind shows as an entry of its own.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            contents[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            contents[name] = "folder";
        } else {
            const std::string bytes = readText(entry.path());
            contents[name] = bytes.size() <= 200 ? bytes
                                                 : std::to_string(bytes.size()) + " bytes, hash " +
                                                       std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return contents;
}

// Runs `sh -c script` with the program as $0 and `args` after it, for a script that sets the
// program's limits or umask and then executes it.
ProgramRun shellRun(const std::string& script, const std::vector<std::string>& args, const ScratchFolder& capture) {
    std::vector<std::string> all{"-c", script, kProgram};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram("/bin/sh", all, capture.path());
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A sweep whose first run never ends but whose history grows fast: it is always midway.
const std::vector<std::string> kEndless =
    words("--simulator tolvika --rows 4 --columns 4 --steps 1000000000 --rules B3/S23 --densities 0.5:0.5 --quiet");
// A short sweep with a history of some 30 kB.
const std::vector<std::string> kShort =
    words("--simulator quendra --rows 8 --columns 8 --steps 2000 --thresholds 1:8,2:3 --densities 0.6:0.3:0.1 --quiet");

TEST(SweepProgram, ARefusedSweepLeavesEveryFileAsItWas) {
    ScratchFolder folder;
    ScratchFolder capture;
    folder.write("rows.csv", "rows from before\n");
    folder.write("history.csv", "history from before\n");
    fs::create_directory(folder.path() / "sub");
    const auto at = [&](const std::string& name) { return (folder.path() / name).string(); };
    // Either output refused while the other could be made; the one that can must not be emptied.
    struct Case { std::string rows; std::string history; std::string message; };
    const Case cases[] = {
        {at("rows.csv"), at("no-such-folder/h.csv"), "cannot write '" + at("no-such-folder/h.csv") + "'"},
        {at("no-such-folder/r.csv"), at("history.csv"), "cannot write '" + at("no-such-folder/r.csv") + "'"},
        {at("rows.csv"), at("sub"), "cannot write '" + at("sub") + "': Is a directory"},
        {at("rows.csv"), at("rows.csv/h.csv"), "cannot write '" + at("rows.csv/h.csv") + "': Not a directory"},
    };
    const std::map<std::string, std::string> before = contentsOf(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.history);
        const ProgramRun run = runProgram(kProgram, kShort + std::vector<std::string>{"-o", c.rows, "--history", c.history},
                                          capture.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(contentsOf(folder.path()), before);
    }
}

// Starts the program in the background, its outputs dropped, with the default action for the
// signals this test sends whatever the test runner ignores.
pid_t startProgram(const std::vector<std::string>& args) {
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, kProgram.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    return error == 0 ? pid : -1;
}

// Whether a file in `folder` has bytes it did not have in `before` (sizes by name).
bool somethingWritten(const fs::path& folder, const std::map<std::string, std::uintmax_t>& before) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::uintmax_t size = entry.file_size(error);
        if (error) continue;
        const auto known = before.find(entry.path().filename().string());
        if (known == before.end() ? size > 0 : size != known->second) return true;
    }
    return false;
}

TEST(SweepProgram, AnInterruptedSweepLeavesEveryFileAsItWas) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchFolder folder;
        folder.write("rows.csv", "rows from before\n");
        const std::map<std::string, std::string> before = contentsOf(folder.path());
        const std::map<std::string, std::uintmax_t> sizes{{"rows.csv", before.at("rows.csv").size()}};

        const pid_t pid = startProgram(kEndless + std::vector<std::string>{"-o", (folder.path() / "rows.csv").string(),
                                                                           "--history", (folder.path() / "history.csv").string()});
        ASSERT_GT(pid, 0);
        // Wait until the sweep has written a part of its history. The limit only keeps a broken
        // build from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        bool running = true;
        while (!somethingWritten(folder.path(), sizes) && std::chrono::steady_clock::now() < giveUp) {
            int ignored = 0;
            if (::waitpid(pid, &ignored, WNOHANG) == pid) {
                running = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(running) << "the sweep ended by itself";
        const bool wrote = somethingWritten(folder.path(), sizes);
        ::kill(pid, wrote ? signal : SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(wrote) << "the sweep wrote nothing";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(contentsOf(folder.path()), before);
    }
}

TEST(SweepProgram, ASweepThatFailsWhileWritingLeavesEveryFileAsItWas) {
    ScratchFolder folder;
    ScratchFolder capture;
    folder.write("rows.csv", "rows from before\n");
    const std::map<std::string, std::string> before = contentsOf(folder.path());
    // Files may grow to 4 kB only, and writing past that fails instead of ending the program: the
    // rows fit, the history does not.
    const ProgramRun run = shellRun("ulimit -f 8 && trap '' XFSZ && exec \"$0\" \"$@\"",
                                    kShort + std::vector<std::string>{"-o", (folder.path() / "rows.csv").string(), "--history",
                                                                      (folder.path() / "history.csv").string()},
                                    capture);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the history: File too large"), std::string::npos) << run.err;
    EXPECT_EQ(contentsOf(folder.path()), before);
}

// A finished sweep writes its files as a plain write of them would: through a link to the file,
// with the permissions the file had or the umask gives a new one, and straight into devices and
// open descriptors.
TEST(SweepProgram, AFinishedSweepWritesWhereAPlainWriteWould) {
    ScratchFolder folder;
    ScratchFolder capture;
    const ProgramRun expected = runProgram(kProgram, kShort, capture.path());
    ASSERT_EQ(expected.status, 0) << expected.err;

    folder.write("rows.csv", "rows from before\n");
    fs::permissions(folder.path() / "rows.csv", fs::perms(0604));
    fs::create_symlink("rows.csv", folder.path() / "link.csv");
    const ProgramRun run =
        shellRun("umask 027 && exec \"$0\" \"$@\"",
                 kShort + std::vector<std::string>{"-o", (folder.path() / "link.csv").string(), "--history",
                                                   (folder.path() / "history.csv").string()},
                 capture);
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> after = contentsOf(folder.path());
    EXPECT_EQ(after["link.csv"], "link to rows.csv");
    EXPECT_EQ(readText(folder.path() / "rows.csv"), expected.out);
    EXPECT_TRUE(readText(folder.path() / "history.csv").starts_with("combination,start,step,rest,excited,refractory\n"));
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(fs::status(folder.path() / "rows.csv").permissions(), fs::perms(0604));
    EXPECT_EQ(fs::status(folder.path() / "history.csv").permissions(), fs::perms(0640));

    const ProgramRun toNull = runProgram(kProgram, kShort + words("-o /dev/null"), capture.path());
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    // Standard output is a regular file here, reached through /proc.
    const ProgramRun toStdout = runProgram(kProgram, kShort + words("-o /dev/stdout"), capture.path());
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected.out);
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

// The ```sh blocks of `text`, in order.
std::vector<std::string> shellBlocks(const std::string& text) {
    const std::string open = "```sh\n";
    std::vector<std::string> blocks;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find("```", at);
        if (end == std::string::npos) break;
        blocks.push_back(text.substr(at, end - at));
        at = end + 3;
    }
    return blocks;
}

// Every `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Stands in for Slurm: sbatch runs an array's tasks here and now, one after another, with the
// variables Slurm gives each task, and a --wrap command at once; scancel has nothing to cancel.
constexpr const char* kFakeSbatch = R"(#!/bin/bash
array= wrap= script= parsable=
exports=()
while [ $# -gt 0 ]; do
  case $1 in
    --array=*) array=${1#--array=} ;;
    --export=ALL,*) IFS=, read -ra more <<<"${1#--export=ALL,}"; exports+=("${more[@]}") ;;
    --export=*) echo "sbatch stand-in: only --export=ALL,... is known" >&2; exit 1 ;;
    --wrap) wrap=$2; shift ;;
    --parsable) parsable=1 ;;
    --*) ;;
    *) script=$1 ;;
  esac
  shift
done
id=$((RANDOM + 1000))
if [ -n "$wrap" ]; then
  sh -c "$wrap"
else
  tasks=()
  for part in ${array//,/ }; do
    if [[ $part == *-* ]]; then tasks+=($(seq "${part%-*}" "${part#*-}")); else tasks+=("$part"); fi
  done
  for task in "${tasks[@]}"; do
    env "${exports[@]}" SLURM_ARRAY_JOB_ID=$id SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=${#tasks[@]} \
      SLURM_ARRAY_TASK_MIN=${tasks[0]} SLURM_ARRAY_TASK_MAX=${tasks[-1]} bash "$script" ||
      echo "sbatch stand-in: task $task failed" >&2
  done
fi
if [ -n "$parsable" ]; then echo $id; fi
)";

// The manual's Slurm job array as a user types it, with a small sweep for ARGS: the whole array
// joins into the whole sweep, and after a shard is lost, re-running that shard alone as the
// manual says puts its rows back.
TEST(SweepProgram, TheManualsSlurmArrayAndTheRerunOfOneShard) {
    const std::string manual = readText(kSweepManual);
    const std::size_t section = manual.find("### A Slurm job array");
    ASSERT_NE(section, std::string::npos) << kSweepManual;
    const std::vector<std::string> blocks = shellBlocks(manual.substr(section, manual.find("\n## ", section) - section));
    ASSERT_EQ(blocks.size(), 3u) << "the script, the submission and the re-run of one shard";
    const std::size_t array = blocks[2].find("--array=");
    ASSERT_NE(array, std::string::npos) << blocks[2];
    const std::string rerunShard = blocks[2].substr(array + 8, blocks[2].find_first_not_of("0123456789", array + 8) - array - 8);
    ASSERT_FALSE(rerunShard.empty()) << blocks[2];

    ScratchFolder folder;
    const std::string args =
        "--simulator tolvika --rows 10 --columns 9 --steps 12 --rules B3/S23,B36/S23 --densities 0.7:0.3 --starts 5";
    const ProgramRun whole = sweepRun(args, folder);
    ASSERT_EQ(whole.status, 0) << whole.err;

    // Eight shards of the ten runs: every shard holds a run, so a lost one shows in the join.
    const auto withArgs = [&](const std::string& text) { return replaced(replaced(text, "ARGS", args), "N=64", "N=8"); };
    fs::create_directory(folder.path() / "bin");
    fs::create_symlink(kProgram, folder.path() / "bin" / "vorlane-sweep");
    folder.write("bin/sbatch", kFakeSbatch);
    folder.write("bin/scancel", "#!/bin/sh\n");
    for (const char* tool : {"bin/sbatch", "bin/scancel"}) fs::permissions(folder.path() / tool, fs::perms(0755));
    folder.write("sweep.sbatch", withArgs(blocks[0]));
    const std::string lost = "part-" + rerunShard + ".csv";
    folder.write("session.sh", withArgs(blocks[1]) + "cp sweep.csv whole-array.csv && rm " + lost + " sweep.csv\n" +
                                   withArgs(blocks[2]));

    const std::string command = "cd " + shellQuoted(folder.path().string()) +
                                " && PATH=\"$PWD/bin:$PATH\" bash session.sh </dev/null >session.out 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readText(folder.path() / "session.out");
    EXPECT_EQ(readText(folder.path() / "whole-array.csv"), whole.out);
    EXPECT_EQ(readText(folder.path() / "sweep.csv"), whole.out) << readText(folder.path() / "session.out");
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
