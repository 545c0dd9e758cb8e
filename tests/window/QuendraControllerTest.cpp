// Quendra's window driven through its controls: run states, density coupling, start sizes,
// file checks, Clear, Load, Save and Help.
#include "EventLoopWait.h"
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "window/quendra/Controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QValidator>

#include <map>
#include <memory>
#include <set>

#include "window/RealSlider.h"

using testing_support::drainEvents;
using testing_support::QueuedCallCounter;
using testing_support::ScratchFolder;
using testing_support::traceOf;
using testing_support::waitFor;

namespace {

class QuendraWindow : public testing::Test {
protected:
    QuendraWindow() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        controller.show();
        controller.latticeWindow()->show();
        setView(400, 300);
    }

    template <class T = QWidget>
    T* control(const char* name) {
        T* found = controller.findChild<T*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    void click(const char* name) { traceOf([&] { control<QAbstractButton>(name)->click(); }); }
    void setView(int width, int height) {
        controller.latticeWindow()->resize(width, height);
        controller.latticeWindow()->layout()->activate();
    }
    QString text(const char* name) { return control<QLineEdit>(name)->text(); }
    void type(const char* name, const QString& value) { control<QLineEdit>(name)->setText(value); }
    QTimer* timer() {
        auto* found = controller.findChild<QTimer*>(QStringLiteral("timerAnimation"));
        if (!found) ADD_FAILURE() << "no animation timer";
        return found;
    }

    // Start/Run/Step/Clear/Pause enabled, as one string: "SRTCP" with '-' for disabled.
    std::string buttons() {
        std::string state;
        const char* names[] = {"btnRandom", "btnRun", "btnStep", "btnClear", "btnPause"};
        const char letters[] = "SRTCP";
        for (int i = 0; i < 5; ++i) state += control<QPushButton>(names[i])->isEnabled() ? letters[i] : '-';
        return state;
    }

    FakeDialogs dialogs;
    quendra::Controller controller;
};

TEST_F(QuendraWindow, OpensIdleWithTheFirstSectionShown) {
    EXPECT_EQ(buttons(), "S----");
    EXPECT_EQ(controller.runState(), window::RunState::Idle);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(control<QCheckBox>("chkboxEnable3D")->isChecked());  // the flat drawer is the active one
    EXPECT_EQ(controller.windowTitle(), "Quendra");
    EXPECT_FALSE(control("sliderTau")->isEnabled());
    EXPECT_FALSE(control("popupFType")->isEnabled());
    EXPECT_FALSE(control("txtWidth")->isEnabled());
    EXPECT_TRUE(control("box3DOptions")->isHidden());
    EXPECT_TRUE(control("boxTypeOfMedium")->isVisible());
    for (const char* box : {"boxInitialCondition", "boxSpaceDisplaying", "boxActions", "boxDimensions"})
        EXPECT_FALSE(control(box)->isVisible()) << box;
    EXPECT_TRUE(control("btnTypeOfMedium")->font().bold());
    // Play before any Start ticks a drawer with no lattice: nothing to show, nothing fails.
    click("btnPlay");
    EXPECT_TRUE(controller.latticeView()->image().isNull());
    click("btnPause");
    EXPECT_EQ(buttons(), "SRTC-");
}

TEST_F(QuendraWindow, RunStates) {
    using enum window::RunState;
    struct Step { const char* button; std::string expected; window::RunState state; const char* runTitle; };
    const Step steps[] = {
        {"btnRandom", "SRTC-", Ready, "Run"},
        {"btnRun", "-R---", Running, "Stop"},
        {"btnPlay", "-R---", Running, "Stop"},   // Play while running does nothing
        {"btnRun", "SRTC-", Ready, "Run"},       // Stop
        {"btnPause", "SRTC-", Ready, "Run"},     // Pause when not running does nothing
        {"btnPlay", "---CP", Playing, "Run"},
        {"btnPause", "SRTC-", Ready, "Run"},
        {"btnStep", "SRTC-", Ready, "Run"},
        {"btnClear", "S----", Idle, "Run"},
        {"btnPlay", "---CP", Playing, "Run"},    // Play from Idle
        {"btnClear", "S----", Idle, "Run"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        click(step.button);
        EXPECT_EQ(buttons(), step.expected);
        EXPECT_EQ(controller.runState(), step.state);
        EXPECT_EQ(timer()->isActive(), step.state == Running || step.state == Playing);
        EXPECT_EQ(control<QPushButton>("btnRun")->text(), step.runTitle);
    }
    // Not running after Clear: the speed slider starts no timer.
    control<QSlider>("sliderSpeed")->setValue(7);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(text("txtSpeed"), "7");
}

TEST_F(QuendraWindow, RunStepsAtOnceAndSpeedRestartsTheTimer) {
    control<QSlider>("sliderSpeed")->setValue(5);
    click("btnRandom");
    click("btnRun");
    EXPECT_EQ(timer()->interval(), 500);
    EXPECT_EQ(text("txtTimes"), "1");
    traceOf([&] { control<QSlider>("sliderSpeed")->setValue(20); });
    EXPECT_EQ(timer()->interval(), 2000);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(text("txtTimes"), "2");
    click("btnRun");
    EXPECT_FALSE(control<window::ImageView>("imageViewPlot")->image().isNull());  // plotted at Stop
}

// Whether the lattice window shows the drawer's cells as they are: each state in a colour of its
// own, the same for every cell of that state, and counters and step field to match.
void expectShowsTheLattice(const quendra::Controller& controller) {
    const automata::Grid& grid = controller.flatSimulation().active().evolutionSpace();
    const QImage& image = controller.latticeView()->image();
    const int cell = controller.cellSize();
    ASSERT_EQ(image.size(), QSize(grid.columns() * cell, grid.rows() * cell));
    std::map<int, QRgb> colours;
    std::set<QRgb> distinct;
    for (int row = 0; row < grid.rows(); ++row)
        for (int column = 0; column < grid.columns(); ++column) {
            const QRgb pixel = image.pixel(column * cell, row * cell);
            const auto [known, fresh] = colours.emplace(grid[row][column], pixel);
            ASSERT_EQ(known->second, pixel) << "cell " << column << "," << row;
            if (fresh) {
                ASSERT_TRUE(distinct.insert(pixel).second) << "two states in one colour";
            }
        }
    const auto field = [&](const char* name) { return controller.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(field("txtTimes"), QString::number(controller.flatSimulation().times()));
    EXPECT_EQ(field("txtCounterExcited"), QString::number(controller.flatSimulation().counter(1)));
    EXPECT_EQ(field("txtCounterRefractory"), QString::number(controller.flatSimulation().counter(2)));
}

// Due ticks step on the worker's thread. Whatever the window does next comes after a tick in
// flight, as if that tick had finished first; a tick due while one is in flight is skipped.
TEST_F(QuendraWindow, StopStepAndClearComeAfterTheTickInFlight) {
    // The worker's messages that a tick finished there, one per tick, delivered so far.
    QueuedCallCounter workerMessages(
        [](const QObject* receiver) { return dynamic_cast<const window::TickWorker*>(receiver) != nullptr; });
    type("txtTheta1", "1");  // waves everywhere: every step changes the picture
    type("txtTheta2", "8");
    click("btnRandom");
    click("btnRun");  // the tick at once, in the window's thread
    ASSERT_EQ(text("txtTimes"), "1");
    const QImage first = controller.latticeView()->image();
    QMetaObject::invokeMethod(timer(), "timeout");  // due: steps on the worker
    EXPECT_TRUE(controller.tickInFlight());
    EXPECT_EQ(text("txtTimes"), "1");  // shown once the window's loop hears of it
    QMetaObject::invokeMethod(timer(), "timeout");  // due while the one before is in flight
    click("btnRun");                                 // Stop
    EXPECT_FALSE(controller.tickInFlight());
    EXPECT_EQ(text("txtTimes"), "2");
    EXPECT_NE(controller.latticeView()->image(), first);
    expectShowsTheLattice(controller);
    EXPECT_EQ(controller.flatSimulation().history(0).size(), 3u);  // the start and two steps, all plotted
    // The worker's own message that the tick finished changes nothing now, nor starts a tick.
    const QImage atStop = controller.latticeView()->image();
    ASSERT_TRUE(waitFor([&] { return workerMessages.count() == 1; }));
    drainEvents();
    EXPECT_FALSE(controller.tickInFlight());
    EXPECT_EQ(text("txtTimes"), "2");
    EXPECT_TRUE(controller.latticeView()->image() == atStop);

    click("btnPlay");  // step 3 at once
    QMetaObject::invokeMethod(timer(), "timeout");  // step 4 on the worker
    controller.clickStep();                         // step 5 after it
    EXPECT_EQ(text("txtTimes"), "5");
    expectShowsTheLattice(controller);
    EXPECT_EQ(controller.flatSimulation().history(0).size(), 6u);

    QMetaObject::invokeMethod(timer(), "timeout");  // step 6 on the worker, then Clear
    click("btnClear");
    ASSERT_TRUE(waitFor([&] { return workerMessages.count() == 3; }));  // steps 2, 4 and 6
    drainEvents();
    EXPECT_FALSE(controller.tickInFlight());
    EXPECT_EQ(text("txtTimes"), "0");
    EXPECT_EQ(controller.flatSimulation().times(), 0);
    expectShowsTheLattice(controller);
}

// Due ticks skipped while one was in flight make no queue: one more tick follows as soon as the
// late one is shown, then the period rules again.
TEST_F(QuendraWindow, TicksSkippedWhileOneIsInFlightAreNotQueued) {
    QueuedCallCounter workerMessages(
        [](const QObject* receiver) { return dynamic_cast<const window::TickWorker*>(receiver) != nullptr; });
    click("btnRandom");
    control<QSlider>("sliderSpeed")->setValue(20);  // a period of 2 s: no due tick of its own below
    click("btnRun");                                // step 1 at once
    QMetaObject::invokeMethod(timer(), "timeout");  // step 2 on the worker
    for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(timer(), "timeout");  // all skipped
    ASSERT_TRUE(waitFor([&] { return workerMessages.count() == 2; }));  // steps 2 and 3
    drainEvents();  // a tick queued behind the skipped ones would be started by now
    EXPECT_EQ(text("txtTimes"), "3");
    EXPECT_FALSE(controller.tickInFlight());
    click("btnRun");
    expectShowsTheLattice(controller);
}

// Running at full speed, the window goes on ticking through its event loop, each picture the
// lattice's own.
TEST_F(QuendraWindow, RunningTicksThroughTheEventLoop) {
    click("btnRandom");
    control<QSlider>("sliderSpeed")->setValue(0);
    click("btnRun");
    ASSERT_TRUE(waitFor([&] { return text("txtTimes").toInt() >= 5; }));
    click("btnRun");
    expectShowsTheLattice(controller);
    EXPECT_EQ(controller.flatSimulation().history(0).size(), static_cast<std::size_t>(text("txtTimes").toInt() + 1));
}

// Closing and destroying a window mid-run waits for the tick on the worker, which then neither
// shows nor touches anything.
TEST(QuendraWindowGoingAway, ClosingMidRunWaitsForTheTickInFlight) {
    FakeDialogs dialogs;
    auto controller = std::make_unique<quendra::Controller>(dialogs, window::Environment{QSize(1440, 900), QString()});
    controller->show();
    QWidget* lattice = controller->latticeWindow();
    lattice->show();
    lattice->resize(1200, 900);  // a lattice large enough to be still stepping below
    lattice->layout()->activate();
    controller->findChild<QSlider*>(QStringLiteral("sliderSize"))->setValue(1);
    traceOf([&] { controller->clickRandom(); });
    controller->findChild<QSlider*>(QStringLiteral("sliderSpeed"))->setValue(0);
    traceOf([&] { controller->clickRun(); });
    QMetaObject::invokeMethod(controller->findChild<QTimer*>(QStringLiteral("timerAnimation")), "timeout");
    ASSERT_TRUE(controller->tickInFlight());
    controller->close();
    EXPECT_FALSE(lattice->isVisible());
    controller.reset();
    drainEvents();  // the worker's message about the tick finds no one
}

TEST_F(QuendraWindow, StepAdvancesOneAndPlots) {
    click("btnRandom");
    EXPECT_TRUE(control<window::ImageView>("imageViewPlot")->image().isNull());
    click("btnStep");
    EXPECT_EQ(text("txtTimes"), "1");
    EXPECT_EQ(controller.flatSimulation().history(0).size(), 2u);
    EXPECT_FALSE(control<window::ImageView>("imageViewPlot")->image().isNull());
}

TEST_F(QuendraWindow, DensitiesKeepSummingToOne) {
    struct Case { float rest, excited, refractory; const char* moved; float to; const char* expected[3]; };
    const Case cases[] = {
        {0.5f, 0.3f, 0.2f, "sliderDensityRest", 0.6f, {"0.6000", "0.3000", "0.1000"}},
        {0.5f, 0.3f, 0.2f, "sliderDensityRest", 0.8f, {"0.8000", "0.1000", "0.1000"}},
        {0.5f, 0.3f, 0.2f, "sliderDensityRest", 0.75f, {"0.7500", "0.0500", "0.2000"}},
        {0.5f, 0.3f, 0.2f, "sliderDensityExcited", 0.5f, {"0.3000", "0.5000", "0.2000"}},
        {0.2f, 0.3f, 0.2f, "sliderDensityRefractory", 0.9f, {"0.0500", "0.0500", "0.9000"}},
        {0.5f, 0.3f, 0.2f, "sliderDensityRest", 0.3333f, {"0.3330", "0.3000", "0.3670"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moved << " to " << c.to);
        control<window::RealSlider>("sliderDensityRest")->setFloatValue(c.rest);
        control<window::RealSlider>("sliderDensityExcited")->setFloatValue(c.excited);
        control<window::RealSlider>("sliderDensityRefractory")->setFloatValue(c.refractory);
        const std::string trace = traceOf([&] {
            control<window::RealSlider>(c.moved)->setValue(static_cast<int>(c.to * window::RealSlider::kSteps + 0.5f));
        });
        EXPECT_EQ(text("txtDensityRest"), c.expected[0]);
        EXPECT_EQ(text("txtDensityExcited"), c.expected[1]);
        EXPECT_EQ(text("txtDensityRefractory"), c.expected[2]);
        EXPECT_NE(trace.find(" = 1.0"), std::string::npos) << trace;
        const double sum = control<window::RealSlider>("sliderDensityRest")->doubleValue() +
                           control<window::RealSlider>("sliderDensityExcited")->doubleValue() +
                           control<window::RealSlider>("sliderDensityRefractory")->doubleValue();
        EXPECT_NEAR(sum, 1.0, 1e-4);
    }
}

TEST_F(QuendraWindow, FlatStartTakesItsSizeFromTheView) {
    struct Case { int width, height, columns, rows; };
    for (const Case c : {Case{400, 300, 100, 75}, Case{401, 299, 100, 74}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        setView(c.width, c.height);
        click("btnRandom");
        EXPECT_EQ(controller.flatSimulation().active().getRing(), c.columns);
        EXPECT_EQ(controller.flatSimulation().active().getLines(), c.rows);
        EXPECT_EQ(text("txtWidth"), QString::number(c.columns));
        EXPECT_EQ(text("txtHeight"), QString::number(c.rows));
        EXPECT_EQ(controller.latticeView()->image().size(), QSize(c.columns * 4, c.rows * 4));
        EXPECT_EQ(text("txtCounterRest").toInt() + text("txtCounterExcited").toInt() +
                      text("txtCounterRefractory").toInt(),
                  c.columns * c.rows);
    }
}

TEST_F(QuendraWindow, IsometricStartTakesTheTypedSize) {
    click("chkboxEnable3D");
    EXPECT_TRUE(control("txtWidth")->isEnabled());
    EXPECT_FALSE(control("box3DOptions")->isHidden());
    type("txtWidth", "50");
    type("txtHeight", "40");
    click("btnRandom");
    EXPECT_EQ(controller.isometricSimulation().active().getRing(), 50);
    EXPECT_EQ(controller.isometricSimulation().active().getLines(), 40);
    EXPECT_EQ(controller.latticeView()->image().size(), controller.latticeView()->size());
    EXPECT_EQ(text("txtWidth"), "50");  // kept as typed
    click("btnStep");
    EXPECT_EQ(controller.isometricSimulation().times(), 1);  // the isometric drawer is the active one
    EXPECT_EQ(controller.flatSimulation().times(), 0);
    click("btnClear");
    EXPECT_TRUE(controller.latticeView()->image().isNull());
    EXPECT_EQ(text("txtTimes"), "0");
    EXPECT_EQ(text("txtCounterRest"), "2000");
}

TEST_F(QuendraWindow, StartRefusesLatticesNoStepCanTake) {
    control<QSlider>("sliderSize")->setValue(16);
    setView(20, 200);  // one column
    click("btnRandom");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("1 x 12")) << dialogs.errors[0].toStdString();
    EXPECT_EQ(buttons(), "S----");
    click("chkboxEnable3D");
    type("txtWidth", "100000");
    type("txtHeight", "100000");
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(controller.isometricSimulation().active().getRing(), 0);
}

TEST_F(QuendraWindow, ThresholdFieldsTakeNeighbourCountsOnly) {
    const QValidator* validator = control<QLineEdit>("txtTheta1")->validator();
    ASSERT_NE(validator, nullptr);
    struct Case { const char* text; QValidator::State state; };
    for (const Case c : {Case{"5", QValidator::Acceptable}, Case{"8", QValidator::Acceptable},
                         Case{"9", QValidator::Invalid}, Case{"-1", QValidator::Invalid}, Case{"12", QValidator::Invalid},
                         Case{"x", QValidator::Invalid}}) {
        QString input = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(input, position), c.state) << c.text;
    }
}

class QuendraFiles : public QuendraWindow {
protected:
    // A file of `rows` × `columns` cells, all at rest but one excited.
    std::filesystem::path plainFile(const char* name, int rows, int columns) {
        std::string content = "Q7\n" + std::to_string(rows) + " " + std::to_string(columns) + "\n";
        for (int r = 0; r < rows; ++r) content += std::string(static_cast<std::size_t>(columns), r == 0 ? '1' : '0') + "\n";
        return folder.write(name, content);
    }
    void load(const std::filesystem::path& path) {
        dialogs.openPaths.push_back(QString::fromStdString(path.string()));
        click("btnLoad");
    }
    void chooseFileStart() { click("rdoFromFile"); }

    ScratchFolder folder;
};

TEST_F(QuendraFiles, LoadKeepsTheCheckedFileForTheNextStart) {
    const auto good = plainFile("good.txt", 3, 4);
    const auto bad = folder.write("bad.txt", "Q7\n2 2\n01\n13\n");
    load(good);
    EXPECT_EQ(text("lblFile").toStdString(), good.string());
    click("btnLoad");  // cancelled: nothing changes
    EXPECT_EQ(text("lblFile").toStdString(), good.string());
    chooseFileStart();
    click("btnRandom");  // the file kept: a plain file of 3 rows and 4 columns
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(controller.flatSimulation().latticeType(), 0);
    EXPECT_EQ(text("txtHeight"), "3");
    EXPECT_EQ(text("txtWidth"), "4");
    load(bad);
    EXPECT_EQ(text("lblFile"), "");
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid configuration file."});
    EXPECT_EQ(dialogs.reasons.back().toStdString(),
              "Row 2 of the grid, column 2 holds the character '3', which is no cell state (0 to 2).");
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 2);
    load(good);
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(controller.flatSimulation().active().getLines(), 3);
    EXPECT_EQ(text("txtWidth"), "4");
    EXPECT_EQ(text("txtCounterExcited"), "4");
}

TEST_F(QuendraFiles, FileStartChecksMediumAndScreen) {
    const auto big = plainFile("big.txt", 120, 200);
    const auto memory = folder.write("memory.txt", "Q7WM\n2 2\n5\n" + std::string("00\n00\n\n") + "00\n00\n\n00\n00\n\n00\n00\n\n00\n00\n\n01\n10\n");
    chooseFileStart();

    load(big);
    control<QSlider>("sliderSize")->setValue(8);
    click("btnRandom");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.back(), "Size 120 x 200 of the configuration too long for screen size.");
    EXPECT_EQ(dialogs.reasons.back().toStdString(),
              "At 8 pixels a cell its picture is 1600 pixels wide and 960 high; the screen is 1440 wide and 900 high.");

    control<QSlider>("sliderSize")->setValue(5);
    std::string trace = traceOf([&] { control<QPushButton>("btnRandom")->click(); });
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_NE(trace.find("Espacio de 120 200\n"), std::string::npos);
    EXPECT_NE(trace.find("Ventana de 622.000000 1000.000000\n"), std::string::npos);
    EXPECT_EQ(controller.latticeWindow()->size(), QSize(1000, 600));

    click("rdoWithMemory");  // a plain file no longer matches
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.back(), "Simulated automata and loaded file doesn't match.");
    EXPECT_EQ(dialogs.reasons.back().toStdString(),
              "The file holds a lattice without memory; the medium with memory is chosen.");
    load(memory);
    control<QSlider>("sliderTau")->setValue(4);
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(dialogs.reasons.back().toStdString(), "The file remembers 5 states; tau is set to 4.");
    control<QSlider>("sliderTau")->setValue(5);
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(controller.flatSimulation().latticeType(), 1);
    EXPECT_EQ(controller.flatSimulation().times(), 5);

    // In 3D there is no screen check.
    click("rdoWithoutMemory");
    load(big);
    control<QSlider>("sliderSize")->setValue(16);
    click("chkboxEnable3D");
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(controller.isometricSimulation().active().getLines(), 120);
}

// The screen the window was given bounds flat file starts; a picture exactly its size fits.
TEST_F(QuendraFiles, TheScreenGivenBoundsFlatFileStarts) {
    chooseFileStart();
    control<QSlider>("sliderSize")->setValue(5);
    struct Case { int rows, columns; bool fits; };
    for (const Case c : {Case{180, 288, true}, Case{181, 288, false}, Case{180, 289, false}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        load(plainFile("screen.txt", c.rows, c.columns));
        const qsizetype errors = dialogs.errors.size();
        click("btnRandom");
        EXPECT_EQ(dialogs.errors.size() == errors, c.fits);
    }
}

TEST_F(QuendraFiles, AFileThatChangedSinceItWasChosenIsRefusedAtStart) {
    const auto file = plainFile("f.txt", 3, 4);
    load(file);
    chooseFileStart();
    click("btnRandom");
    const automata::Grid before = controller.flatSimulation().active().evolutionSpace();
    folder.write("f.txt", "Q7\n3 4\n0000\n00");
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.back(), "Invalid configuration file.");
    // The same reason a Load would give: where the file ends.
    EXPECT_EQ(dialogs.reasons.back().toStdString(), "The file ends in row 2 of the grid, after 2 of its 4 cells.");
    EXPECT_EQ(controller.flatSimulation().active().evolutionSpace(), before);
    // The refused file is no longer the one chosen: mended, it still needs a Load.
    plainFile("f.txt", 3, 4);
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(controller.flatSimulation().active().evolutionSpace(), before);
    load(file);
    std::filesystem::remove(file);
    click("btnRandom");
    EXPECT_EQ(dialogs.errors.size(), 3);
    EXPECT_TRUE(dialogs.reasons.back().startsWith("The file cannot be opened")) << dialogs.reasons.back().toStdString();
}

TEST_F(QuendraFiles, SaveWritesTheActiveLatticeOrSaysWhyNot) {
    click("btnSave");
    ASSERT_EQ(dialogs.errors.size(), 1);  // nothing to save before a start, said before any dialog
    EXPECT_TRUE(dialogs.savePaths.empty());

    click("btnRandom");
    const QString target = QString::fromStdString((folder.path() / "saved.txt").string());
    dialogs.savePaths.push_back(target);
    click("btnSave");
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(folder.read("saved.txt").substr(0, 10), "Q7\n75 100\n");

    const QString nowhere = QString::fromStdString((folder.path() / "missing" / "x.txt").string());
    dialogs.savePaths.push_back(nowhere);
    click("btnSave");
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors.back().contains(nowhere));
    EXPECT_TRUE(dialogs.reasons.back().endsWith("No such file or directory.")) << dialogs.reasons.back().toStdString();
    click("btnSave");  // cancelled
    EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST_F(QuendraWindow, SaveLoadAndHelpKeysWorkInEverySection) {
    click("btnDimensions");  // the buttons' own section is hidden
    for (QShortcut* shortcut : controller.findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::HelpContents)) emit shortcut->activated();
        if (shortcut->key() == QKeySequence(QKeySequence::Open)) emit shortcut->activated();
    }
    EXPECT_EQ(dialogs.opened.size(), 1);  // Help
    // The open dialog was asked (and cancelled): nothing else happened.
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(controller.findChildren<QShortcut*>().size(), 4);  // with Show lattice
}

TEST_F(QuendraWindow, HelpOpensTheManualBesideTheLauncherOrSaysWhyNot) {
    for (const bool opens : {true, false}) {
        dialogs.desktopOpens = opens;
        dialogs.asked.clear();
        testing::internal::CaptureStderr();
        click("btnHelp");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(dialogs.opened.back(), "/A/vorlane_manual.pdf");
        EXPECT_EQ(log, std::string("/A/vorlane_manual.pdf\n") + (opens ? "Si se pudo\n" : "No se pudo\n"));
        // There is no /A here: the alert reports the manual missing, with no folder to offer.
        ASSERT_EQ(dialogs.asked.size(), opens ? 0u : 1u);
        if (opens) continue;
        EXPECT_EQ(dialogs.asked.front().parent, &controller);
        EXPECT_TRUE(dialogs.asked.front().question.details.contains("/A/vorlane_manual.pdf"));
        EXPECT_EQ(dialogs.asked.front().question.buttons, QStringList{"Close"});
    }
}

TEST_F(QuendraWindow, SectionButtonsShowOneBoxAndBoldTheirTitle) {
    click("btnSpaceDisplaying");
    const char* boxes[] = {"boxTypeOfMedium", "boxInitialCondition", "boxSpaceDisplaying", "boxActions", "boxDimensions"};
    const char* buttonNames[] = {"btnTypeOfMedium", "btnInitialCondition", "btnSpaceDisplaying", "btnActions",
                                 "btnDimensions"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(control(boxes[i])->isVisible(), i == 2) << boxes[i];
        const QFont font = control(buttonNames[i])->font();
        EXPECT_EQ(font.bold(), i == 2);
        EXPECT_EQ(font.pointSize(), i == 2 ? 16 : 15);
    }
    click("rdoWithMemory");
    EXPECT_TRUE(control("sliderTau")->isEnabled());
    EXPECT_TRUE(control("popupFType")->isEnabled());
    control<QSlider>("sliderTau")->setValue(7);
    EXPECT_EQ(text("txtTau"), "7");
    click("rdoWithoutMemory");
    EXPECT_FALSE(control("sliderTau")->isEnabled());
}

// With a memory of one and the most frequent state, Run carries the plain lattice over to the
// memory medium without changing its course.
TEST_F(QuendraWindow, RunAppliesTheMediumChosenSinceStart) {
    click("btnRandom");
    click("rdoWithMemory");
    control<QSlider>("sliderTau")->setValue(1);
    click("btnRun");
    EXPECT_EQ(controller.flatSimulation().latticeType(), 1);
    EXPECT_EQ(controller.flatSimulation().memoryLattice().getTau(), 1);
    click("btnRun");
}

}  // namespace
