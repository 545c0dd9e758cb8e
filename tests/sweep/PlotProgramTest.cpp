// `vorlane-sweep plot` run as a user runs it: pictures of a real sweep on a machine without a
// display, refusals that name the problem and leave no file, and the sweep itself untouched by Qt.
#include "SweepTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>

using sweep_testing::ProgramRun;
using sweep_testing::readText;
using sweep_testing::runProgram;
using sweep_testing::words;
using testing_support::ScratchFolder;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = VORLANE_SWEEP_PROGRAM;

// Three threshold pairs, one density and two starts make 3 x 1 x 2 = 6 runs. The pairs give theta1
// the values 1 and 2 and theta2 the values 3 and 8; the heatmap, the --where theta1=2 line and the
// refusal "theta2 (3, 8)" below rest on them. No output is named, so callers add -o or read the
// rows from standard output.
const std::string kSweep =
    "--simulator quendra --rows 12 --columns 10 --steps 20 --thresholds 1:8,2:3,2:8 --densities 0.6:0.3:0.1 --starts 2 --quiet";

// Joins argument lists. Both operands must already be vectors, since a braced list cannot stand
// beside +, which is why callers spell out std::vector<std::string>{...}.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The names in a folder with their sizes: a temporary left behind shows as a name of its own.
std::map<std::string, std::uintmax_t> listing(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> names;
    // What is not a regular file counts as size 0, because file_size has no portable meaning for a
    // folder. Only sizes are kept, so a test that cares about a file's bytes reads them back as
    // well.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return names;
}

// A folder with the rows of a real sweep in rows.csv.
struct SweptFolder {
    ScratchFolder folder;
    // Kept apart from `folder`, so whatever runProgram puts here stays out of the listings the
    // tests compare.
    ScratchFolder capture;
    // The sweep runs once per object, before the test body goes on. GoogleTest's ASSERT macros
    // cannot be used in a constructor, so a failed sweep is reported here and the test still
    // continues.
    SweptFolder() {
        const ProgramRun sweep = runProgram(kProgram, words(kSweep + " -o " + at("rows.csv")), capture.path());
        EXPECT_EQ(sweep.status, 0) << sweep.err;
    }
    std::string at(const std::string& name) const { return (folder.path() / name).string(); }
    ProgramRun plot(const std::vector<std::string>& args) const {
        return runProgram(kProgram, std::vector<std::string>{"plot"} + args, capture.path());
    }
};

TEST(PlotProgram, DrawsARealSweepWithoutADisplay) {
    SweptFolder swept;
    // QT_QPA_PLATFORM unset, as on a server: the program picks the offscreen platform itself.
    const std::vector<std::string> unset{"-u", "QT_QPA_PLATFORM", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kProgram, "plot"};
    // A heatmap (theta1 1 and theta2 3 never ran together) and a line.
    struct Case { std::string args; std::string name; QSize size; };
    // The heatmap names no size and must come out at the default 900x700; the line asks for
    // 640x480. Its --where theta1=2 keeps the pairs 2:3 and 2:8, so theta2 gives it two points, 3
    // and 8.
    const Case cases[] = {
        {"--column final_excited --share --x theta1 --y theta2", "heat.png", QSize(900, 700)},
        {"--column mean_rest --x theta2 --where theta1=2 --size 640x480 --title Rest", "line.png", QSize(640, 480)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = runProgram(
            "/usr/bin/env", unset + words(c.args) + std::vector<std::string>{"-o", swept.at(c.name), swept.at("rows.csv")},
            swept.capture.path());
        EXPECT_EQ(run.status, 0) << run.err;
        // Success is silent, so a warning from Qt on standard error fails the test too.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
        const QImage picture(QString::fromStdString(swept.at(c.name)));
        ASSERT_FALSE(picture.isNull()) << "no PNG at " << c.name;
        EXPECT_EQ(picture.size(), c.size);
        // QImage tells the format from the content, so it could load something other than a PNG. A
        // PNG starts with one non-text byte and then these three letters, hence the offset of 1.
        EXPECT_EQ(readText(swept.at(c.name)).substr(1, 3), "PNG");
    }
    // Nothing but the rows and the two pictures.
    EXPECT_EQ(listing(swept.folder.path()).size(), 3u);
}

TEST(PlotProgram, RefusalsNameTheProblemAndLeaveNoFile) {
    SweptFolder swept;
    swept.folder.write("old.png", "the picture from before\n");
    swept.folder.write("empty.csv", "");
    swept.folder.write("history.csv", "combination,start,step,rest,excited,refractory\n0,0,0,100,20,0\n");
    fs::create_directory(swept.folder.path() / "sub");
    // Taken once all the fixtures are in place, so that each case can be held against the same
    // state.
    const std::map<std::string, std::uintmax_t> before = listing(swept.folder.path());
    const std::string rows = swept.at("rows.csv");
    // Both thetas are on axes, so nothing else varies between the runs and each case built on this
    // fails for its own reason. The trailing space lets the cases append their options directly.
    const std::string good = "--column final_excited --x theta1 --y theta2 ";
    struct Case { std::string args; int status; std::string message; };
    const Case cases[] = {
        {"--column final_excited --x theta1 -o " + swept.at("new.png"), 2, "the rows CSV to draw is missing"},
        {"--x theta1 -o " + swept.at("new.png") + " " + rows, 2, "--column is missing"},
        {good + rows, 2, "--output is missing"},
        {good + "--size 900 -o " + swept.at("new.png") + " " + rows, 2, "--size: '900' is not WIDTHxHEIGHT"},
        {good + "--colour red -o " + swept.at("new.png") + " " + rows, 2, "unknown option '--colour'"},
        {"--column final_exited --x theta1 --y theta2 -o " + swept.at("new.png") + " " + rows, 2, "has no column 'final_exited'"},
        {"--column simulator --x theta1 --y theta2 -o " + swept.at("new.png") + " " + rows, 2, "holds the text 'quendra', not a number"},
        {"--column final_excited --x theta1 -o " + swept.at("new.png") + " " + rows, 2,
         "other parameters vary between the runs: theta2 (3, 8)"},
        {good + "-o " + swept.at("new.png") + " " + swept.at("empty.csv"), 2, "'" + swept.at("empty.csv") + "' is empty"},
        {good + "-o " + swept.at("new.png") + " " + swept.at("history.csv"), 2, "is a sweep's history file"},
        {good + "-o " + swept.at("new.png") + " " + swept.at("none.csv"), 2, "cannot read '" + swept.at("none.csv") + "': No such file"},
        {good + "-o " + swept.at("new.png") + " " + swept.at("sub"), 2, "cannot read '" + swept.at("sub") + "': Is a directory"},
        {good + "-o " + swept.at("no-such-folder/new.png") + " " + rows, 2, "cannot write '" + swept.at("no-such-folder/new.png") + "'"},
        {good + "-o " + swept.at("sub") + " " + rows, 2, "cannot write '" + swept.at("sub") + "': Is a directory"},
        {good + "--where theta1=7 -o " + swept.at("old.png") + " " + rows, 2, "--where theta1=7: no run in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = swept.plot(words(c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // Checked at the very start, so nothing may be printed ahead of the program's own message.
        EXPECT_TRUE(run.err.starts_with("vorlane-sweep plot: ")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Compared after each case rather than once at the end, so a stray file is reported under
        // the arguments that left it.
        EXPECT_EQ(listing(swept.folder.path()), before);
    }
    // The last case names this existing file as its output. The listing would miss a change that
    // kept the size, so the text is compared too.
    EXPECT_EQ(swept.folder.read("old.png"), "the picture from before\n");
}

// The picture cannot be written whole (files may grow to 4 kB only): status 1, and the name keeps
// what it held.
// What is no rows file is refused before it is read: a FIFO would wait for a writer for ever,
// /dev/zero never ends, and values beyond the picture's pixels would make a table of billions
// of points.
TEST(PlotProgram, HostileInputIsRefusedBeforeItIsRead) {
    const SweptFolder swept;
    ASSERT_EQ(::mkfifo(swept.at("fifo.csv").c_str(), 0600), 0);
    const std::string rows = readText(swept.at("rows.csv"));
    const std::string header = rows.substr(0, rows.find('\n') + 1);
    const std::string row = rows.substr(header.size(), rows.find('\n', header.size()) + 1 - header.size());
    // The row's own theta1 and theta2 (columns 9 and 10) replaced by 2,000 distinct values each.
    std::vector<std::string> fields;
    for (std::size_t from = 0, comma; from < row.size(); from = comma + 1) {
        comma = std::min(row.find(',', from), row.size() - 1);
        fields.push_back(row.substr(from, comma - from));
    }
    std::string crafted = header;
    for (int i = 0; i < 2000; ++i) {
        fields[9] = std::to_string(i);
        fields[10] = std::to_string(i);
        for (std::size_t k = 0; k < fields.size(); ++k) crafted += fields[k] + (k + 1 < fields.size() ? "," : "\n");
    }
    std::ofstream(swept.at("crafted.csv"), std::ios::binary) << crafted;
    const std::string draw = "--column final_excited --x theta1 --y theta2 -o " + swept.at("new.png") + " ";
    struct Case { std::string input; std::string message; };
    const Case cases[] = {
        {swept.at("fifo.csv"), "cannot read '" + swept.at("fifo.csv") + "': It is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "cannot read '/dev/zero': It is a device, not a regular file"},
        {swept.at("crafted.csv"), "too few pixels for the more than 700 values of theta2 up"},
    };
    const auto before = listing(swept.folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = swept.plot(words(draw + c.input));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(listing(swept.folder.path()), before);
    }
}

// The picture cannot be written whole (files may grow to 4 kB only): status 1, and the name keeps
// what it held.
TEST(PlotProgram, APictureThatCannotBeWrittenLeavesTheOldFile) {
    SweptFolder swept;
    swept.folder.write("map.png", "the picture from before\n");
    const std::map<std::string, std::uintmax_t> before = listing(swept.folder.path());
    // After -c and the script, sh takes the program as $0 and the rest, from "plot" on, as "$@".
    // ulimit -f counts blocks of 512 bytes: 8 x 512 = 4096. An ignored XFSZ stays ignored across
    // exec, so a write past the limit returns an error instead of killing the program, and exec
    // makes the program's status the one seen here. The size of 1200x900 is there to push the
    // picture past the limit.
    const std::vector<std::string> args =
        words("-c") + std::vector<std::string>{"ulimit -f 8 && trap '' XFSZ && exec \"$0\" \"$@\"", kProgram, "plot"} +
        words("--column final_excited --x theta1 --y theta2 --size 1200x900 -o " + swept.at("map.png") + " " + swept.at("rows.csv"));
    const ProgramRun run = runProgram("/bin/sh", args, swept.capture.path());
    // Status 1 marks a failure while writing; the refusals above, found before anything is drawn,
    // give 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vorlane-sweep plot: cannot write '" + swept.at("map.png") + "'"), std::string::npos) << run.err;
    EXPECT_EQ(listing(swept.folder.path()), before);
    EXPECT_EQ(swept.folder.read("map.png"), "the picture from before\n");
}

TEST(PlotProgram, TheSweepRunsWithoutAnyQtPlatformAndBothHelpsTellOfThePlot) {
    ScratchFolder capture;
    const ProgramRun plain = runProgram(kProgram, words(kSweep), capture.path());
    // Fatal, because plain.out is the reference for the run below.
    ASSERT_EQ(plain.status, 0) << plain.err;
    // A platform that does not exist would stop any program that started Qt's GUI layer.
    const ProgramRun noPlatform = runProgram(
        "/usr/bin/env", std::vector<std::string>{"QT_QPA_PLATFORM=no-such-platform", "QT_PLUGIN_PATH=/nonexistent", kProgram} + words(kSweep),
        capture.path());
    EXPECT_EQ(noPlatform.status, 0) << noPlatform.err;
    EXPECT_EQ(noPlatform.err, "");
    EXPECT_EQ(noPlatform.out, plain.out);

    const ProgramRun help = runProgram(kProgram, words("--help"), capture.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  or:  vorlane-sweep plot --column NAME --x NAME"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  --where NAME=VALUE"), std::string::npos);
    // --column, the output and the rows file are all missing here, yet --help must win over those
    // refusals.
    const ProgramRun plotHelp = runProgram(kProgram, words("plot --x tau --help"), capture.path());
    EXPECT_EQ(plotHelp.status, 0);
    EXPECT_TRUE(plotHelp.out.starts_with("Usage: vorlane-sweep plot ")) << plotHelp.out;
    EXPECT_NE(plotHelp.out.find("  --share "), std::string::npos);
}

// The manual's example plots, run as a user copies them, on smaller lattices and fewer steps.
TEST(PlotProgram, TheManualsExamplesMakeTheirPictures) {
    const std::string manual = readText(VORLANE_SWEEP_MANUAL);
    const std::size_t section = manual.find("## Pictures of a sweep");
    ASSERT_NE(section, std::string::npos) << VORLANE_SWEEP_MANUAL;
    const std::string text = manual.substr(section, manual.find("\n## ", section) - section);
    std::vector<std::string> blocks;
    const std::string open = "```sh\n";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find("```", at);
        blocks.push_back(text.substr(at, end - at));
        at = end;
    }
    ASSERT_EQ(blocks.size(), 3u) << "a heatmap, a line and the repeats";

    const std::vector<std::pair<std::string, std::string>> smaller{
        {"--rows 100 --columns 100", "--rows 16 --columns 16"}, {"--rows 128 --columns 128", "--rows 16 --columns 16"},
        {"--steps 300", "--steps 30"}, {"--steps 500", "--steps 30"}, {"--steps 5000", "--steps 300"}};
    ScratchFolder folder;
    fs::create_directory(folder.path() / "bin");
    fs::create_symlink(kProgram, folder.path() / "bin" / "vorlane-sweep");
    for (std::string block : blocks) {
        SCOPED_TRACE(block);
        for (const auto& [from, to] : smaller) {
            const std::size_t at = block.find(from);
            if (at != std::string::npos) block.replace(at, from.size(), to);
        }
        EXPECT_NE(block.find("--rows 16 --columns 16"), std::string::npos) << "a lattice the test did not make smaller";
        folder.write("example.sh", block);
        const std::string command = "cd " + sweep_testing::shellQuoted(folder.path().string()) +
                                    " && PATH=\"$PWD/bin:$PATH\" bash -e example.sh </dev/null >example.out 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << folder.read("example.out");
        EXPECT_EQ(folder.read("example.out"), "");
    }
    for (const char* name : {"thresholds.png", "memory.png", "periods.png", "fixed.png"}) {
        const QImage picture(QString::fromStdString((folder.path() / name).string()));
        EXPECT_EQ(picture.size(), QSize(900, 700)) << name;
    }
}

}  // namespace
