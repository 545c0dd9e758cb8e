// Compare: two simulations from the same start, each in its own medium, stepped together. Each
// side must be exactly the run its medium makes alone; the window shows and exports both and
// the cells where they differ.
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "simulation/Comparison.h"
#include "window/SideBySide.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

using automata::Grid;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// One side's medium as the panels set it; an empty rule keeps the window's own.
struct SideSetup {
    // With the defaults a side is a plain lattice: no memory, tau 1, function type 0. An empty
    // `{}` in the tests below therefore means the window's own rule without memory.
    bool memory = false;
    int tau = 1;
    int functionType = 0;
    // The two rules go together: one that is not empty makes the set-up write both fields, the
    // empty one included. The test of single runs looks at `rule1` alone to tell whether a side
    // has rules of its own.
    const char* rule1 = "";
    const char* rule2 = "";
};

// `isometric` comes last so that a flat case can leave it out.
struct CompareCase {
    const char* name;
    SideSetup first;
    SideSetup second;
    bool isometric = false;
};

// The window's names, and a rule of each automaton other than the window's own.
template <class Controller>
struct CompareNames : testing_support::WindowNames<Controller> {};
// The general template has no `otherRule1` or `otherRule2`, so a further window type needs a
// specialization like these two before the tests that use them compile.
template <>
struct CompareNames<quendra::Controller> : testing_support::WindowNames<quendra::Controller> {
    static constexpr const char* otherRule1 = "3";  // thresholds 3 to 8 against the window's 1 to 8
    static constexpr const char* otherRule2 = "8";
};
template <>
struct CompareNames<tolvika::Controller> : testing_support::WindowNames<tolvika::Controller> {
    static constexpr const char* otherRule1 = "36";  // HighLife against Life
    static constexpr const char* otherRule2 = "23";
};

// The start is kept as well as each step, so a run holds 7 + 1 = 8 states, and index k is the
// lattice at step k.
constexpr int kSteps = 7;

// The cells and population history of one side after each step, and the lattice window's
// pictures (kept with the first side).
struct Run {
    // Copies, one per step with the start at index 0; later steps of the simulation do not change
    // them.
    std::vector<Grid> grids;
    // One list per population, each indexed by step. Each keep replaces the whole, so after the
    // last step it holds the full run.
    std::vector<std::vector<double>> history;
    // Filled for the first side only, because the lattice window has one picture and in a
    // comparison it shows both sides.
    std::vector<QImage> pictures;
};

// The tests go through the helpers in a fixed order: `setUpMedium` for the window's own medium,
// `setUpSecond` for the other one, then `stepAndKeep`. `setUpSecond` may copy the rule fields as
// they stand, so it has to come after `setUpMedium`.
template <class Controller>
class Compare : public testing_support::WindowTest<Controller> {
protected:
    using Base = testing_support::WindowTest<Controller>;
    using Names = CompareNames<Controller>;

    // Takes the window as an argument, so the same set-up can drive the fixture's window and a
    // second one built inside a test. It uses EXPECT because an ASSERT cannot stand in a function
    // that returns a value.
    template <class T = QObject>
    static T* child(Controller& window, const char* name) {
        T* found = window.template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The window's own medium (and lattice shape) as `side` says.
    static void setUpMedium(Controller& window, const SideSetup& side, bool isometric) {
        traceOf([&] {
            // Clicked rather than set checked: only a click emits `clicked`, as a user's choice
            // would.
            child<QAbstractButton>(window, side.memory ? "rdoWithMemory" : "rdoWithoutMemory")->click();
            child<QSlider>(window, "sliderTau")->setValue(side.tau);
            child<QComboBox>(window, "popupFType")->setCurrentIndex(side.functionType);
            if (*side.rule1 || *side.rule2) {
                child<QLineEdit>(window, Names::rule1)->setText(QString::fromLatin1(side.rule1));
                child<QLineEdit>(window, Names::rule2)->setText(QString::fromLatin1(side.rule2));
            }
            auto* threeD = child<QCheckBox>(window, Names::threeD);
            // A click toggles, so it is made only when the box differs from what the case asks; a
            // second set-up with the same shape leaves it alone.
            if (threeD->isChecked() != isometric) threeD->click();
            child<QLineEdit>(window, "txtWidth")->setText(QStringLiteral("24"));
            child<QLineEdit>(window, "txtHeight")->setText(QStringLiteral("18"));
            // The same seed in each window gives the same random start, without which a side could
            // not be compared with a run made in another window.
            child<QLineEdit>(window, "txtSeed")->setText(QStringLiteral("23"));
        });
    }

    // The second medium of the Start section as `side` says, Compare chosen.
    void setUpSecond(const SideSetup& side) {
        Controller& window = this->controller;
        traceOf([&] {
            auto* choice = child<QCheckBox>(window, "chkCompare");
            // The box stays checked from one case to the next in the same window, and a second
            // click would switch Compare off.
            if (!choice->isChecked()) choice->click();
            child<QComboBox>(window, "popupCompareMedium")->setCurrentIndex(side.memory ? 1 : 0);
            child<QSpinBox>(window, "spinCompareTau")->setValue(side.tau);
            child<QComboBox>(window, "popupCompareFType")->setCurrentIndex(side.functionType);
            // Without a rule of its own, the window's.
            const bool own = *side.rule1 || *side.rule2;
            // Reads the window's rule at this moment. If the window's rule fields are changed
            // afterwards, the second side keeps the old text.
            child<QLineEdit>(window, "txtCompareRule1")
                ->setText(own ? QString::fromLatin1(side.rule1) : child<QLineEdit>(window, Names::rule1)->text());
            child<QLineEdit>(window, "txtCompareRule2")
                ->setText(own ? QString::fromLatin1(side.rule2) : child<QLineEdit>(window, Names::rule2)->text());
        });
    }

    // A template because the flat and the isometric simulation are separate types; both offer
    // `active()`, `history()` and `kLists`.
    template <class Sim>
    static void keep(Run& run, const Sim& sim) {
        run.grids.push_back(sim.active().evolutionSpace());
        // `history(k)` gives the whole list up to now, not the newest value, so what an earlier
        // keep stored has to go first.
        run.history.clear();
        for (std::size_t k = 0; k < Sim::kLists; ++k) run.history.push_back(sim.history(k));
    }

    // Starts `window` and steps it, keeping each side's cells after every step.
    static std::vector<Run> stepAndKeep(Controller& window, bool isometric, int sides) {
        std::vector<Run> runs(static_cast<std::size_t>(sides));
        // Asks for simulation 1 only when two sides run, since a window running alone is kept
        // through its first simulation only.
        const auto keepAll = [&] {
            if (isometric) {
                keep(runs[0], window.isometricSimulation());
                if (sides > 1) keep(runs[1], window.isometricSimulation(1));
            } else {
                keep(runs[0], window.flatSimulation());
                if (sides > 1) keep(runs[1], window.flatSimulation(1));
            }
            runs[0].pictures.push_back(window.latticeView()->image());
        };
        // The keep right after Start, before any step, is what puts the start at index 0.
        traceOf([&] { child<QAbstractButton>(window, Names::start)->click(); });
        keepAll();
        for (int k = 0; k < kSteps; ++k) {
            traceOf([&] { child<QAbstractButton>(window, "btnStep")->click(); });
            keepAll();
        }
        return runs;
    }

    // The same medium run alone, in a window whose picture has the size of one compared side.
    static Run alone(const SideSetup& side, bool isometric, QSize sidePicture) {
        // Declared before the window that uses it, so it is destroyed after it.
        FakeDialogs otherDialogs;
        Controller window(otherDialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
        traceOf([&] {
            testing_support::showTestWindows(window);
            // A flat lattice gets its number of cells from the size of the picture. At full size
            // this window would have more columns than a compared side, and the cells could not be
            // equal.
            window.latticeWindow()->resize(sidePicture);
            // Applies the new size at once; otherwise the layout would wait for an event, and
            // Start could still find the old picture size.
            window.latticeWindow()->layout()->activate();
        });
        setUpMedium(window, side, isometric);
        return stepAndKeep(window, isometric, 1)[0];
    }

    QSize sidePicture() const { return window::sidePictureSize(this->controller.latticeView()->size()); }
};

using CompareWindows = testing::Types<quendra::Controller, tolvika::Controller>;
// Each TYPED_TEST below runs once per window type, so it may use only what both controllers offer.
TYPED_TEST_SUITE(Compare, CompareWindows);

TYPED_TEST(Compare, EachSideIsTheRunOfItsMediumAlone) {
    using Names = CompareNames<TypeParam>;
    // The two media of a case must lead to different cells by step 7, as the check after the run
    // demands. A new case whose media happen to agree that long fails there.
    const CompareCase cases[] = {
        {"plain against memory tau 3", {}, {true, 3, 0}},
        {"memory tau 2 against tau 5", {true, 2, 0}, {true, 5, 0}},
        {"function types 0 and 1 at tau 4", {true, 4, 0}, {true, 4, 1}},
        {"plain under two rules", {}, {false, 1, 0, Names::otherRule1, Names::otherRule2}},
        {"3D, plain against memory tau 3", {}, {true, 3, 0}, true},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        this->setUpMedium(this->controller, c.first, c.isometric);
        this->setUpSecond(c.second);
        const std::vector<Run> compared = this->stepAndKeep(this->controller, c.isometric, 2);
        ASSERT_TRUE(this->dialogs.errors.isEmpty()) << this->dialogs.errors.join('\n').toStdString();
        // Stops the test here, because with different starts a difference at the end would say
        // nothing about the media.
        ASSERT_EQ(compared[0].grids.front(), compared[1].grids.front()) << "both sides start from the same cells";
        // Guards against an empty success: if both sides ran the same medium, equal runs would
        // hide that the second one's settings were ignored.
        EXPECT_NE(compared[0].grids.back(), compared[1].grids.back()) << "the media part the two runs";

        const SideSetup* media[] = {&c.first, &c.second};
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            // The second side's rule, when it has none of its own, is the window's.
            SideSetup medium = *media[side];
            // Follows what `setUpSecond` did. In the case of two rules, side 1 has its own and
            // keeps them. In the first case both sides are empty, so the rule stays empty and the
            // lone window uses its default.
            if (!*medium.rule1) {
                medium.rule1 = *c.first.rule1 ? c.first.rule1 : "";
                medium.rule2 = *c.first.rule1 ? c.first.rule2 : "";
            }
            const Run single = this->alone(medium, c.isometric, this->sidePicture());
            // Compared inside EXPECT_TRUE so that a failure prints the message and not eight whole
            // lattices twice.
            EXPECT_TRUE(single.grids == compared[static_cast<std::size_t>(side)].grids) << "the cells of every step";
            EXPECT_EQ(single.history, compared[static_cast<std::size_t>(side)].history);
        }
        this->click("btnClear");
    }
}

TYPED_TEST(Compare, ShowsBothPicturesAndExportsBothHistories) {
    using Names = CompareNames<TypeParam>;
    this->setUpMedium(this->controller, {}, false);
    this->setUpSecond({true, 3, 0});
    const std::vector<Run> runs = this->stepAndKeep(this->controller, false, 2);

    // Both pictures, side by side under a title each.
    const QSize side = this->sidePicture();
    const Grid& cells = runs[0].grids.back();
    const int cellSize = this->controller.cellSize();
    const QImage shown = this->controller.latticeView()->image();
    EXPECT_EQ(shown.size(), window::sideBySideSize(QSize(cells.columns(), cells.rows()) * cellSize));
    EXPECT_LE(shown.width(), this->controller.latticeView()->width());
    // Whole cells only: a side 403 pixels wide with cells of 4 pixels, for instance, has 100
    // columns and leaves 3 pixels over.
    EXPECT_EQ(cells.columns(), side.width() / cellSize);

    // The second side's counters, and how many cells differ.
    const std::size_t differing = simulation::differentCells(runs[0].grids.back(), runs[1].grids.back());
    auto* second = this->template control<QLabel>("lblSecondCounters");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->text().endsWith(QStringLiteral("Cells that differ: %1").arg(differing)))
        << second->text().toStdString();

    // The history holds both populations and the difference, one line per step.
    ScratchFolder folder;
    this->dialogs.exportPaths = {QString::fromStdString((folder.path() / "h.csv").string())};
    this->click("btnExportHistory");
    std::istringstream csv(folder.read("h.csv"));
    std::vector<std::string> lines;
    // `rfind` with position 0 looks only at the start of the line, so this drops the lines
    // beginning with # and keeps a line that has the sign further on.
    for (std::string line; std::getline(csv, line);)
        if (line.rfind('#', 0) != 0) lines.push_back(line);
    // The column header and steps 0 to 7: 7 + 2 = 9 lines.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kSteps + 2));
    // The first side's populations come first, then the second's, then the difference. Quendra has
    // three populations a side and Tolvika one, hence 8 columns against 4.
    const std::string header = std::is_same_v<TypeParam, quendra::Controller>
                                   ? "step,rest,excited,refractory,second rest,second excited,second refractory,"
                                     "differing cells"
                                   : "step,alive,second alive,differing cells";
    EXPECT_EQ(lines[0], header);
    for (int step = 0; step <= kSteps; ++step) {
        const std::size_t k = static_cast<std::size_t>(step);
        std::string expected = std::to_string(step);
        // Goes side by side and list by list, the order of the header. The counts are kept as
        // doubles, and the cast prints 12 rather than 12.000000. Step k stands in line k + 1,
        // below the header.
        for (const Run& run : runs)
            for (const std::vector<double>& list : run.history) expected += "," + std::to_string(static_cast<long>(list[k]));
        expected += "," + std::to_string(simulation::differentCells(runs[0].grids[k], runs[1].grids[k]));
        EXPECT_EQ(lines[k + 1], expected);
    }
    const std::string all = folder.read("h.csv");
    // Searched in the whole text, since the # lines were left out of `lines`. The words are the
    // medium given to `setUpSecond` above.
    EXPECT_NE(all.find("# compared with: with memory, tau 3, function type 0"), std::string::npos) << all;

    // Without Compare the next Start runs one lattice again.
    this->click("chkCompare");
    this->click(Names::start);
    EXPECT_FALSE(second->isVisible());
    // One picture's width exactly, with neither gap nor second side.
    EXPECT_EQ(this->controller.latticeView()->image().width(),
              this->controller.flatSimulation().active().evolutionSpace().columns() * cellSize);

    // Without a seed, both lattices still start from the same cells, from a seed the exports
    // name and Same start repeats.
    this->click("chkCompare");
    this->type("txtSeed", QString());
    this->click(Names::start);
    // A copy, not a reference: the lattice is stepped and restarted before it is compared with
    // this again.
    const Grid unseeded = this->controller.flatSimulation().active().evolutionSpace();
    EXPECT_EQ(this->controller.flatSimulation(1).active().evolutionSpace(), unseeded);
    EXPECT_TRUE(this->template control<QAbstractButton>("btnSameStart")->isEnabled());
    // Moves the lattice off its start, so that Same start has something to restore.
    this->click("btnStep");
    this->click("btnSameStart");
    EXPECT_EQ(this->controller.flatSimulation().active().evolutionSpace(), unseeded);
    this->click("chkCompare");
    this->click(Names::start);

    // A refused Start with Compare chosen leaves the single lattice running alone.
    this->click("chkCompare");
    // A seed of 0 is refused, which gives the one error expected below.
    this->type("txtSeed", QStringLiteral("0"));
    this->click(Names::start);
    ASSERT_EQ(this->dialogs.errors.size(), 1);
    // A step after the refusal would bring the second side into view if the refused Start had left
    // a comparison half set up.
    this->click("btnStep");
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(this->controller.latticeView()->image().width(),
              this->controller.flatSimulation().active().evolutionSpace().columns() * cellSize);
}

TYPED_TEST(Compare, BackRestoresBothSides) {
    this->setUpMedium(this->controller, {true, 2, 0}, false);
    this->setUpSecond({true, 32, 1});
    const std::vector<Run> runs = this->stepAndKeep(this->controller, false, 2);
    ScratchFolder folder;
    // Hands over the path anew for each export and writes to the same file, returning its full
    // text.
    const auto exported = [&] {
        this->dialogs.exportPaths = {QString::fromStdString((folder.path() / "h.csv").string())};
        this->click("btnExportHistory");
        return folder.read("h.csv");
    };
    const std::string forward = exported();
    // Four times back, from step 7 to step 3. Stopping there leaves room to go forward both ways:
    // one click to step 4, then a jump from 4 to 7.
    for (int step = kSteps - 1; step >= 3; --step) {
        SCOPED_TRACE(step);
        this->click("btnBack");
        const auto k = static_cast<std::size_t>(step);
        ASSERT_EQ(this->controller.flatSimulation().active().evolutionSpace(), runs[0].grids[k]);
        ASSERT_EQ(this->controller.flatSimulation(1).active().evolutionSpace(), runs[1].grids[k]);
        // The kept picture shows both sides, so this one comparison covers the drawing of both.
        EXPECT_EQ(this->controller.latticeView()->image(), runs[0].pictures[k]);
        const std::size_t differing = simulation::differentCells(runs[0].grids[k], runs[1].grids[k]);
        EXPECT_TRUE(this->template control<QLabel>("lblSecondCounters")
                        ->text()
                        .endsWith(QStringLiteral("Cells that differ: %1").arg(differing)));
    }
    // Forward again, by steps and a jump: the same steps as the first time, both histories and
    // the differences included.
    this->click("btnStep");
    this->type("txtGoToStep", QString::number(kSteps));
    this->click("btnGoToStep");
    const std::size_t differing = simulation::differentCells(runs[0].grids.back(), runs[1].grids.back());
    EXPECT_TRUE(this->template control<QLabel>("lblSecondCounters")
                    ->text()
                    .endsWith(QStringLiteral("Cells that differ: %1").arg(differing)));
    EXPECT_EQ(this->controller.flatSimulation(1).active().evolutionSpace(), runs[1].grids.back());
    EXPECT_EQ(this->controller.latticeView()->image(), runs[0].pictures.back());
    // Compares the complete text. Steps that Back had left in either history would now appear
    // twice and break the equality.
    EXPECT_EQ(exported(), forward);
}

TYPED_TEST(Compare, PaintingEitherPictureEditsBothLattices) {
    this->setUpMedium(this->controller, {}, false);
    this->setUpSecond({true, 3, 0});
    this->click(CompareNames<TypeParam>::start);
    // Empties both lattices, so the counts below are the painted cells alone.
    this->click("btnClear");
    // References on purpose: they follow the live lattices, so each count sees what the click
    // before it did.
    const Grid& first = this->controller.flatSimulation().active().evolutionSpace();
    const Grid& second = this->controller.flatSimulation(1).active().evolutionSpace();
    const int cellSize = this->controller.cellSize();
    const int pictureWidth = first.columns() * cellSize;
    auto* view = this->controller.latticeView();
    const auto painted = [](const Grid& grid) {
        return std::count_if(grid.cells().begin(), grid.cells().end(), [](automata::Cell c) { return c != 0; });
    };
    // A click on the right picture paints the same cell in both lattices.
    const QPoint onSecond(pictureWidth + window::kSideGap + 4 * cellSize, window::kSideTitleHeight + 5 * cellSize);
    // The point is the top left pixel of column 4, row 5 in the right picture: past the first
    // picture and the gap, and below the title.
    traceOf([&] { emit view->pointerPressed(onSecond, Qt::LeftButton); });
    EXPECT_EQ(painted(first), 1);
    // With one cell painted in the first lattice, equality means that the same cell, in the same
    // state, is painted in the second.
    EXPECT_EQ(first, second);
    // A click on a title or in the gap paints nothing.
    for (const QPoint nowhere : {QPoint(10, 3), QPoint(pictureWidth + 1, window::kSideTitleHeight + 5)})
        traceOf([&] { emit view->pointerPressed(nowhere, Qt::LeftButton); });
    EXPECT_EQ(painted(first), 1);
    EXPECT_EQ(painted(second), 1);
}

TYPED_TEST(Compare, StartsBothSidesFromTheLoadedFile) {
    using Names = CompareNames<TypeParam>;
    // A lattice of the window's own, saved, then loaded as the start of a comparison with memory.
    this->setUpMedium(this->controller, {}, false);
    this->click(Names::start);
    // Takes the lattice away from its seeded start. A comparison that ignored the file and started
    // from the seed again would then differ from `saved`.
    for (int k = 0; k < 3; ++k) this->click("btnStep");
    const Grid saved = this->controller.flatSimulation().active().evolutionSpace();
    ScratchFolder folder;
    const QString file = QString::fromStdString((folder.path() / "start.txt").string());
    this->dialogs.savePaths = {file};
    this->click("btnSave");
    this->dialogs.openPaths = {file};
    this->click("btnLoad");
    this->click("rdoFromFile");
    this->setUpSecond({true, 4, 1});
    this->click(Names::start);
    ASSERT_TRUE(this->dialogs.errors.isEmpty()) << this->dialogs.errors.join('\n').toStdString();

    // A reference, so the check at the end sees this side after its steps.
    const auto& second = this->controller.flatSimulation(1);
    EXPECT_EQ(this->controller.flatSimulation().active().evolutionSpace(), saved);
    EXPECT_EQ(second.active().evolutionSpace(), saved);
    EXPECT_EQ(second.latticeType(), simulation::kWithMemory);
    EXPECT_EQ(second.memoryLattice().getTau(), 4);
    EXPECT_EQ(second.memoryLattice().functionType(), 1);
    // The second side steps as the same cells do in a window of its own that loads them and
    // then runs with that memory, which switches the lattice to it.
    FakeDialogs otherDialogs;
    otherDialogs.openPaths = {file};
    TypeParam window(otherDialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
    traceOf([&] {
        testing_support::showTestWindows(window);
        this->template child<QAbstractButton>(window, "btnLoad")->click();
        this->template child<QAbstractButton>(window, "rdoFromFile")->click();
        this->template child<QAbstractButton>(window, Names::start)->click();
    });
    // Comes after Start here, unlike in the other tests. The size and seed it also writes change
    // nothing loaded, as no further Start follows.
    this->setUpMedium(window, {true, 4, 1}, false);
    traceOf([&] {
        // The first click starts the animation and the second stops it. Steps may already be made
        // in between, so their number is read from the window below instead of being assumed.
        this->template child<QAbstractButton>(window, "btnRun")->click();
        this->template child<QAbstractButton>(window, "btnRun")->click();
        this->template child<QAbstractButton>(window, "btnStep")->click();
    });
    ASSERT_TRUE(otherDialogs.errors.isEmpty()) << otherDialogs.errors.join('\n').toStdString();
    // Makes sure the switch to memory took place; otherwise the last comparison would be with a
    // plain run.
    ASSERT_EQ(window.flatSimulation().latticeType(), simulation::kWithMemory);
    const int steps = window.flatSimulation().times();
    ASSERT_GE(steps, 1);
    // The comparison still stands at its start, so it takes as many steps as the other window made
    // in all.
    for (int k = 0; k < steps; ++k) this->click("btnStep");
    EXPECT_EQ(second.active().evolutionSpace(), window.flatSimulation().active().evolutionSpace());
    EXPECT_EQ(this->controller.latticeView()->image().width(),
              window::sideBySideSize(QSize(saved.columns(), saved.rows()) * this->controller.cellSize()).width());
}

}  // namespace
