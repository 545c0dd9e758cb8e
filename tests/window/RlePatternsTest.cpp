// RLE import and export against a stand-in for a window's lattice and rule fields.
#include "FakeDialogs.h"
#include "window/RlePatterns.h"
#include "TestSupport.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

using testing_support::gridOf;
using testing_support::qPath;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using window::RunState;

namespace {

// A two-state lattice whose rule is whatever the pattern last brought, "B3/S23" at first.
class FakeHost : public window::PatternHost {
public:
    automata::Grid grid;
    std::string rule = "B3/S23";
    // While this is empty, every rule with text in it is accepted, because acceptsRleRule refuses
    // only an exact match.
    std::string refusedRule;  // a rule the window cannot take
    // Counts the cells really written, so 0 after an import means that the lattice was not
    // touched.
    int edits = 0;
    int shown = 0;

    const automata::Grid& activeGrid() const override { return grid; }
    // The bounds are checked before the grid is indexed, so an outside cell is refused with false
    // and not counted. On an empty grid that refuses every cell.
    bool editActiveCell(int column, int row, int state) override {
        if (column < 0 || row < 0 || column >= grid.columns() || row >= grid.rows()) return false;
        grid[row][column] = static_cast<automata::Cell>(state);
        ++edits;
        return true;
    }
    void showPattern() override { ++shown; }
    int rleStates() const override { return 2; }
    // Only judges the rule. The field changes in fillRuleFields, so a refusal here leaves `rule`
    // as it was.
    support::Result<> acceptsRleRule(const std::string& r) const override {
        if (r == refusedRule) return support::fail("no such rule here");
        return {};
    }
    void fillRuleFields(const std::string& r) override { rule = r; }
    // An empty `rule` plays the rule that cannot be spelled, which lets a test reach the export's
    // error path by clearing the field.
    support::Result<std::string> activeRleRule() const override {
        if (rule.empty()) return support::fail("This rule has no RLE spelling.");
        return rule;
    }
};

class Patterns : public testing::Test {
protected:
    Patterns() : patterns(dialogs, nullptr, host) { host.grid = gridOf({"00000", "00000", "00000", "00000"}); }

    FakeDialogs dialogs;
    FakeHost host;
    // Declared after `dialogs` and `host`, which its constructor is given, so both exist before it
    // and are destroyed after it.
    window::RlePatterns patterns;
    ScratchFolder folder;
};

TEST_F(Patterns, APatternSitsAtTheCentreAndBringsItsRule) {
    patterns.importFile(qPath(folder.write("l.rle", "x = 2, y = 2, rule = B36/S23\no$2o!\n")), RunState::Ready, false);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
    // The 2 x 2 pattern leaves 3 columns and 2 rows free. Half of each, rounded down, puts its
    // corner at column 1, row 1.
    EXPECT_EQ(rowsOf(host.grid), (std::vector<std::string>{"00000", "01000", "01100", "00000"}));
    EXPECT_EQ(host.rule, "B36/S23");
    EXPECT_EQ(host.shown, 1);
    // No rule leaves the fields alone; Idle lattices take patterns too.
    patterns.importFile(qPath(folder.write("dot.rle", "x = 1, y = 1\no!\n")), RunState::Idle, false);
    EXPECT_EQ(host.rule, "B36/S23");
    // One cell in 5 x 4 lands at column 4 / 2 = 2 and row 3 / 2 = 1. The first pattern left that
    // cell dead, so a 1 there comes from this import.
    EXPECT_EQ(host.grid[1][2], 1);
}

TEST_F(Patterns, RefusalsSayWhyAndChangeNothing) {
    const auto glider = folder.write("glider.rle", "x = 3, y = 3\nbob$2bo$3o!\n");
    folder.write("wide.rle", "x = 6, y = 1\n6o!\n");
    folder.write("bad.rle", "x = 3, y = 3\nbo7q!\n");
    folder.write("rule.rle", "x = 1, y = 1, rule = B2/S\no!\n");
    // Too large for the lattice by its header: refused before its body is read.
    folder.write("huge.rle", "x = 5000, y = 5000\n" + std::string(1 << 20, 'q') + "!\n");
    // Far longer than four cells can need.
    folder.write("long.rle", "x = 2, y = 2\n" + std::string(3 << 20, ' ') + "2o$2o!\n");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. An
    // import that simply opened the file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.rle").c_str(), 0600), 0);
    host.refusedRule = "B2/S";
    struct Case { const char* file; RunState state; bool isometric; bool lattice; const char* message; const char* reason; };
    // Cases that break several conditions at once fix the order of the checks. The run state is
    // reported before the missing lattice (second case), and the missing lattice before the
    // isometric view (third case).
    const Case cases[] = {
        {"glider.rle", RunState::Running, false, true, "Stop the simulation before importing a pattern.", ""},
        {"glider.rle", RunState::Playing, true, false, "Stop the simulation before importing a pattern.", ""},
        {"glider.rle", RunState::Ready, true, false, "There is no lattice to place the pattern on yet", ""},
        {"glider.rle", RunState::Ready, true, true, "Patterns are placed on the flat view", ""},
        {"gone.rle", RunState::Ready, false, true, "could not be read", "No such file or directory"},
        {"bad.rle", RunState::Ready, false, true, "bad.rle is not a pattern this simulator can read: ", ""},
        {"wide.rle", RunState::Ready, false, true, "The pattern in wide.rle (6 x 1 cells) is larger than the lattice (5 x 4 cells).", ""},
        {"rule.rle", RunState::Ready, false, true, "The rule of rule.rle cannot be used here: no such rule here", ""},
        {"huge.rle", RunState::Ready, false, true,
         "The pattern in huge.rle (5000 x 5000 cells) is larger than the lattice (5 x 4 cells).", ""},
        {"long.rle", RunState::Ready, false, true, "long.rle is too large to be a pattern for this lattice.", ""},
        {"fifo.rle", RunState::Ready, false, true, "could not be read", "It is a named pipe (FIFO), not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The lattice is set afresh and the dialog lists are emptied, so index 0 below belongs to
        // this case alone.
        host.grid = c.lattice ? gridOf({"00000", "00000", "00000", "00000"}) : automata::Grid();
        dialogs.errors.clear();
        dialogs.reasons.clear();
        patterns.importFile(qPath(folder.path() / c.file), c.state, c.isometric);
        // Fatal on purpose, since the next lines index the first entry.
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(QString::fromLatin1(c.message))) << dialogs.errors[0].toStdString();
        EXPECT_TRUE(dialogs.reasons[0].contains(QString::fromLatin1(c.reason))) << dialogs.reasons[0].toStdString();
        // The host's counters are not reset between cases, so a change made by an earlier case
        // would still show up here.
        EXPECT_EQ(host.edits, 0);
        EXPECT_EQ(host.shown, 0);
        EXPECT_EQ(host.rule, "B3/S23");
    }
}

TEST_F(Patterns, ExportWritesTheWholeLatticeWithItsRule) {
    host.grid = gridOf({"010", "001", "111"});
    // The answers are used up in order: the first click gets no path, as if cancelled, and the
    // second gets the file.
    dialogs.exportPaths = {std::nullopt, qPath(folder.path() / "g.rle")};
    patterns.clickExport();  // cancelled
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "g.rle"));
    patterns.clickExport();
    // Dead cells at the end of a row are left out, so "010" becomes "bo" and "001" becomes "2bo".
    // The suffix T3,3 carries the lattice's columns and rows.
    EXPECT_EQ(folder.read("g.rle"), "x = 3, y = 3, rule = B3/S23:T3,3\nbo$2bo$3o!\n");
    EXPECT_EQ(dialogs.suffixesAsked, QStringList({"rle", "rle"}));

    host.rule.clear();
    patterns.clickExport();
    // The rule is still empty at this point, yet the message expected is the one about the
    // lattice, so a missing lattice must be reported first.
    host.grid = automata::Grid();
    patterns.clickExport();
    EXPECT_EQ(dialogs.errors, QStringList({"This rule has no RLE spelling.",
                                           "There is no lattice to export yet: start a simulation first."}));
    EXPECT_EQ(dialogs.suffixesAsked.size(), 2) << "no file is asked for what cannot be written";
}

}  // namespace
