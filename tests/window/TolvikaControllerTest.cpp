// Tolvika's window where it differs from Quendra's: rule fields, two densities, traces, the
// mean and variance beside the plot.
#include "FakeDialogs.h"
#include "window/RealSlider.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QValidator>

#include <functional>

using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

class TolvikaWindow : public testing::Test {
protected:
    // The lattice window is laid out here at a fixed small size. The 50 x 40 cells that the tests
    // count on follow from it, so another size would change their numbers.
    TolvikaWindow() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        testing_support::showTestWindows(controller);
    }
    // A name that is not found, or belongs to a control of another type, is recorded as a
    // non-fatal failure and gives null.
    template <class T = QWidget>
    T* control(const char* name) {
        T* found = controller.findChild<T*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    // Returns what the click printed, which is how the tests tell the branch a start took.
    std::string click(const char* name) { return traceOf([&] { control<QAbstractButton>(name)->click(); }); }
    QString text(const char* name) { return control<QLineEdit>(name)->text(); }

    FakeDialogs dialogs;
    tolvika::Controller controller;
};

TEST_F(TolvikaWindow, StartsStepsAndReportsTheAliveStatistics) {
    EXPECT_EQ(controller.windowTitle(), "Tolvika");
    EXPECT_EQ(controller.latticeWindow()->objectName(), "windowLattice");
    const std::string trace = click("btnStart");
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(trace.rfind("Se va por el normal\n\n", 0), 0u);
    EXPECT_EQ(controller.flatSimulation().active().getRing(), 50);
    EXPECT_EQ(controller.flatSimulation().active().getLines(), 40);
    // The start is random, so only the sum is known: 50 x 40 = 2000 cells.
    EXPECT_EQ(text("txtCounterAlive").toInt() + text("txtCounterDeath").toInt(), 2000);
    EXPECT_EQ(text("lblAverage"), "");
    click("btnStep");
    EXPECT_EQ(text("txtCounterTimes"), "1");
    // Mean and variance of the two history entries, as the window shows them.
    const std::vector<double>& history = controller.flatSimulation().history(0);
    // One entry comes from the start and one from the step. The indexing below needs both, hence
    // the fatal check.
    ASSERT_EQ(history.size(), 2u);
    const double mean = (history[0] + history[1]) / 2;
    // The squared deviations are divided by the number of entries, not by one less. Counts of 100
    // and 110 would give mean 105 and variance 25.
    const double variance = ((history[0] - mean) * (history[0] - mean) + (history[1] - mean) * (history[1] - mean)) / 2;
    // The labels are compared as text, so the expected value needs the same four decimals.
    EXPECT_EQ(text("lblAverage"), QString::asprintf("%.4lf", mean));
    EXPECT_EQ(text("lblVariance"), QString::asprintf("%.4lf", variance));
    EXPECT_FALSE(control<window::ImageView>("imgViewPlot")->image().isNull());
}

TEST_F(TolvikaWindow, MemoryStartsTraceTheirBranch) {
    EXPECT_EQ(click("rdoWithMemory"), "Type of medium 1\n");
    EXPECT_EQ(click("btnStart").rfind("Se va por el de memoria\n\n", 0), 0u);
    EXPECT_EQ(controller.flatSimulation().latticeType(), 1);
    EXPECT_EQ(controller.flatSimulation().memoryLattice().getTau(), 3);

    ScratchFolder folder;
    const auto file = folder.write("m.txt", "LIFELIKEWM\n2 3\n1\n010\n001\n\n101\n011\n");
    // The path has to be queued before the click on Load, which asks the dialogs for it.
    dialogs.openPaths.push_back(QString::fromStdString(file.string()));
    click("btnLoad");
    click("rdoFromFile");
    control<QSlider>("sliderTau")->setValue(1);
    // Unlike the first start, the phrase is looked for anywhere in the trace, so other output may
    // come before it.
    EXPECT_NE(click("btnStart").find("Se va por el de memoria\n\n"), std::string::npos);
    click("chkBoxEnable3D");
    // The isometric branch words its trace differently ("el con memoria", not "el de memoria"), so
    // this also proves which display was started.
    EXPECT_NE(click("btnStart").find("Se va por el con memoria\n\n"), std::string::npos);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // The file's first block has two ones and its second has four, so the count of 4 matches the
    // second block.
    EXPECT_EQ(controller.isometricSimulation().counter(1), 4);
}

TEST_F(TolvikaWindow, DensitiesAndRuleFields) {
    auto* death = control<window::RealSlider>("sliderDensityDeath");
    // The slider's whole numbers are ten-thousandths: 3000 is a density of 0.3, which leaves 0.7
    // for the other one.
    death->setValue(3000);
    EXPECT_EQ(text("txtDensityAlive"), "0.7000");
    EXPECT_NEAR(control<window::RealSlider>("sliderDensityAlive")->doubleValue(), 0.7, 1e-4);
    // The coupling has to work in the other direction too: 2500 is 0.25 alive, so death becomes
    // 0.75.
    control<window::RealSlider>("sliderDensityAlive")->setValue(2500);
    EXPECT_EQ(text("txtDensityDeath"), "0.7500");

    const QValidator* validator = control<QLineEdit>("txtBorn")->validator();
    ASSERT_NE(validator, nullptr);
    struct Case { const char* text; QValidator::State state; };
    // A cell has at most eight neighbours, so the digits 0 to 8 pass and 9 does not. An empty
    // field is acceptable, as a rule may name no count at all.
    for (const Case c : {Case{"0238", QValidator::Acceptable}, Case{"", QValidator::Acceptable},
                         Case{"39", QValidator::Invalid}, Case{"3,", QValidator::Invalid}}) {
        // validate takes its text and cursor position by non-const reference, so both need
        // variables of their own.
        QString input = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(input, position), c.state) << c.text;
    }
}

TEST_F(TolvikaWindow, PlayPauseAndClearInBothDisplays) {
    click("btnStart");
    click("btnPlay");
    EXPECT_EQ(controller.runState(), window::RunState::Playing);
    click("btnPause");
    EXPECT_EQ(controller.runState(), window::RunState::Ready);
    click("btnClear");
    EXPECT_EQ(text("txtCounterAlive"), "0");
    // Clear keeps the lattice and its size, so all 2000 cells are now counted as dead.
    EXPECT_EQ(text("txtCounterDeath"), "2000");
    // The history is not left empty: it starts again with one entry, the 0 living cells of the
    // cleared lattice.
    EXPECT_EQ(controller.flatSimulation().history(0), std::vector<double>{0});
    EXPECT_FALSE(controller.latticeView()->image().isNull());  // the cleared lattice is shown
}

// After Clear the step field and the population history (the plot's and an exported one's)
// count from 0 alike, whatever comes next; before, the field took up the old count at the next
// tick while the history started again.
TEST_F(TolvikaWindow, ClearCountsTheStepsFromZeroAgain) {
    struct Case { bool isometric; bool memory; };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "isometric " << c.isometric << ", memory " << c.memory);
        // The window is shared by the cases and a click toggles the box, so it is clicked only
        // when its state differs from the one wanted.
        if (control<QAbstractButton>("chkBoxEnable3D")->isChecked() != c.isometric) click("chkBoxEnable3D");
        click(c.memory ? "rdoWithMemory" : "rdoWithoutMemory");
        click("btnStart");
        for (int i = 0; i < 4; ++i) click("btnStep");
        ASSERT_EQ(text("txtCounterTimes"), "4");
        click("btnClear");
        EXPECT_EQ(text("txtCounterTimes"), "0");
        click("btnPlay");  // the first tick comes at once
        click("btnPause");
        EXPECT_EQ(text("txtCounterTimes"), "1");
        // The two drawers have different types. Casting one to their common base gives the
        // conditional a single type, and the reference avoids a copy.
        const simulation::LifeSimulation& drawer = c.isometric ? static_cast<const simulation::LifeSimulation&>(controller.isometricSimulation())
                                                       : controller.flatSimulation();
        // The cleared lattice and the tick make two entries. The history stays one longer than the
        // step field's number: 1 and 2 here, 2 and 3 after the next step.
        EXPECT_EQ(drawer.history(0).size(), 2u);
        click("btnStep");
        EXPECT_EQ(text("txtCounterTimes"), "2");
        EXPECT_EQ(drawer.history(0).size(), 3u);
        click("btnClear");
    }
}

// A lattice window the user closed or minimised comes back with Start, Run, Play and Step, and
// with Show lattice or its key.
TEST_F(TolvikaWindow, AClosedLatticeWindowComesBack) {
    QWidget* lattice = controller.latticeWindow();
    // Start comes first so that the later ways have a lattice to work on. Run is clicked twice and
    // Play is followed by Pause, so that no animation is left going when the next way begins.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Start", [&] { click("btnStart"); }},
        {"Step", [&] { click("btnStep"); }},
        {"Run", [&] { click("btnRun"); click("btnRun"); }},
        {"Play", [&] { click("btnPlay"); click("btnPause"); }},
        {"Show lattice", [&] { click("btnShowLattice"); }},
        {"Ctrl+L", [&] { QTest::keyClick(&controller, Qt::Key_L, Qt::ControlModifier); }},
    };
    // Qt delivers a key shortcut by the active window, so the Ctrl+L case depends on the control
    // window being active.
    controller.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller));
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        lattice->close();
        // Makes sure the window was really hidden, so that its being visible afterwards is due to
        // the action.
        ASSERT_FALSE(lattice->isVisible());
        act();
        EXPECT_TRUE(lattice->isVisible());
    }
    // Qt still counts a minimised window as visible, so this case has to look at isMinimized
    // instead.
    lattice->showMinimized();
    click("btnStep");
    EXPECT_FALSE(lattice->isMinimized());
}

// A 3D Start whose picture would have no room for the lattice's rows is refused with what
// would fit, rather than showing an empty picture; the sizes it names do fit.
TEST_F(TolvikaWindow, AnIsometricStartWithoutRoomIsRefusedWithWhatFits) {
    click("btnStart");  // the fields get a lattice size
    click("btnClear");
    click("chkBoxEnable3D");
    auto* orientation = control<QComboBox>("popupOrientation");
    orientation->setCurrentIndex(1);  // a wall rising to the right
    controller.latticeWindow()->resize(400, 150);
    // Activating the layout by hand gives the view its new size at once, without waiting for the
    // event loop. The sizes in the message depend on it.
    controller.latticeWindow()->layout()->activate();
    ASSERT_EQ(controller.latticeView()->size(), QSize(400, 150));
    // Kept to show below that a refused start leaves the old picture in place.
    const QImage before = controller.latticeView()->image();
    click("btnStart");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.front(), "The 3D picture does not fit the lattice window.");
    const QString reason = dialogs.reasons.front();
    EXPECT_TRUE(reason.contains("\u201cWall rising to the right\u201d, a picture of 400 x 150 pixels")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("choose \u201cWall falling to the right\u201d, \u201cTurned field\u201d or \u201cField\u201d"))
        << reason.toStdString();
    EXPECT_EQ(controller.runState(), window::RunState::Idle);
    EXPECT_EQ(controller.latticeView()->image(), before);

    // Each size the message names gives a picture with blocks in it.
    const QRegularExpression named("at least (\\d+) pixels high or at most (\\d+) pixels wide");
    const QRegularExpressionMatch match = named.match(reason);
    ASSERT_TRUE(match.hasMatch()) << reason.toStdString();
    // Each size changes one dimension and keeps the other: the least height at 400 pixels wide,
    // then the greatest width at 150 pixels high.
    for (const QSize size : {QSize(400, match.captured(1).toInt()), QSize(match.captured(2).toInt(), 150)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        controller.latticeWindow()->resize(size);
        controller.latticeWindow()->layout()->activate();
        click("btnStart");
        // The list still holds the first refusal, so 1 means that this start added none.
        EXPECT_EQ(dialogs.errors.size(), 1);
        EXPECT_GT(controller.plane()->width(), 0);
    }
    // One pixel less is refused again.
    controller.latticeWindow()->resize(400, match.captured(1).toInt() - 1);
    controller.latticeWindow()->layout()->activate();
    click("btnStart");
    EXPECT_EQ(dialogs.errors.size(), 2);
}

}  // namespace
