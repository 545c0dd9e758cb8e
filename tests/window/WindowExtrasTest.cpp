// What both windows offer beyond their design: painting cells, exports, RLE patterns, drops,
// presets, keys and the measured speed.
#include "EventLoopWait.h"
#include "FakeDialogs.h"
#include "window/RealSlider.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"
#include "plot/Plotter.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QUrl>

using automata::Grid;
using testing_support::gridOf;
using testing_support::qPath;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

using Rows = std::vector<std::string>;

template <class Controller>
class Window : public testing_support::WindowTest<Controller> {
protected:
    using Base = testing_support::WindowTest<Controller>;
    using Base::click;
    using Base::control;
    using Base::controller;
    using Base::dialogs;
    using Base::text;
    using Base::type;

    // A press at `pixel` of the lattice view, then moves through `drag`, then the release.
    void stroke(QPoint pixel, Qt::MouseButton button, const std::vector<QPoint>& drag = {}) {
        QWidget* view = controller.latticeView();
        traceOf([&] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(pixel), view->mapToGlobal(QPointF(pixel)), button,
                              button, Qt::NoModifier);
            QApplication::sendEvent(view, &press);
            for (const QPoint& to : drag) {
                QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, button,
                                 Qt::NoModifier);
                QApplication::sendEvent(view, &move);
            }
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pixel), view->mapToGlobal(QPointF(pixel)), button,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &release);
        });
    }

    // Drops `path` on `target` as a file manager would.
    bool drop(QWidget* target, const std::filesystem::path& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(qPath(path))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        traceOf([&] { QApplication::sendEvent(target, &dropped); });
        return true;
    }

    const Grid& grid() { return controller.flatSimulation().active().evolutionSpace(); }

    // After a 3D start, neither button pressed nor dragged on the picture changes a cell, the
    // picture or the counters: its blocks are no cells to point at.
    void expectNoPaintingOnTheIsometricView() {
        using Names = testing_support::WindowNames<Controller>;
        this->template control<QComboBox>("popupPaintState")->setCurrentIndex(0);
        if (!this->template control<QAbstractButton>(Names::threeD)->isChecked()) click(Names::threeD);
        type("txtWidth", "20");
        type("txtHeight", "20");
        click(Names::start);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
        const Grid before = controller.isometricSimulation().active().evolutionSpace();
        ASSERT_EQ(before.columns(), 20);
        const QImage picture = controller.latticeView()->image();
        const auto counters = [this] {
            QStringList shown;
            for (const QLineEdit* counter :
                 controller.template findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^txtCounter"))))
                shown << counter->text();
            return shown;
        };
        const QStringList shown = counters();
        // Across the whole width of rows 2 and 5, where a flat picture of 4-pixel cells has them.
        stroke(QPoint(1, 9), Qt::LeftButton, {QPoint(40, 9), QPoint(79, 9)});
        stroke(QPoint(1, 21), Qt::RightButton, {QPoint(79, 21)});
        stroke(QPoint(1, 1), Qt::LeftButton);
        EXPECT_EQ(controller.isometricSimulation().active().evolutionSpace(), before);
        EXPECT_TRUE(controller.latticeView()->image() == picture) << "the picture changed";
        EXPECT_EQ(counters(), shown);
    }
    void importRle(const std::filesystem::path& path) {
        dialogs.importPaths.push_back(qPath(path));
        click("btnImportRle");
    }

    ScratchFolder folder;
};

using TolvikaExtras = Window<tolvika::Controller>;
using QuendraExtras = Window<quendra::Controller>;

// ---- Layout ---------------------------------------------------------------------------------

// Choosing a section neither grows nor shrinks the window, nor moves the section buttons' column,
// whose labels turn bold; with the 3D options shown too, it fits a 1366 x 768 screen with room
// for a title bar and a panel.
template <class Controller>
void expectSteadyLayout(Controller& controller, const char* firstSection) {
    const char* sections[] = {firstSection, "btnInitialCondition", "btnSpaceDisplaying", "btnActions", "btnDimensions"};
    controller.layout()->activate();
    const QSize size = controller.size();
    const int column = controller.template findChild<QPushButton*>(firstSection)->width();
    EXPECT_LE(size.width(), 1366);
    EXPECT_LE(size.height(), 768 - 80);
    for (int round = 0; round < 2; ++round)
        for (const char* name : sections) {
            SCOPED_TRACE(name);
            traceOf([&] { controller.template findChild<QPushButton*>(name)->click(); });
            QApplication::processEvents();
            controller.layout()->activate();
            EXPECT_EQ(controller.size(), size);
            EXPECT_EQ(controller.template findChild<QPushButton*>(name)->width(), column);
            EXPECT_TRUE(controller.template findChild<QPushButton*>(name)->font().bold());
        }
    auto* enable3D = controller.template findChild<QAbstractButton*>("chkBoxEnable3D");
    if (!enable3D) enable3D = controller.template findChild<QAbstractButton*>("chkboxEnable3D");
    ASSERT_NE(enable3D, nullptr);
    traceOf([&] { enable3D->click(); });
    QApplication::processEvents();
    controller.layout()->activate();
    EXPECT_EQ(controller.size(), size);
}

// The cell size shows its value beside its slider, as the other sliders do.
template <class Controller>
void expectCellSizeShown(Controller& controller, const char* slider) {
    auto* size = controller.template findChild<QSlider*>(slider);
    auto* shown = controller.template findChild<QLineEdit*>("txtCellSize");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QString::number(size->value()));
    size->setValue(7);
    EXPECT_EQ(shown->text(), "7");
    EXPECT_TRUE(shown->isReadOnly());
}

// A field that shows a value but takes no typing (counters, the tau and density values, cell
// size, speed) neither takes the focus nor looks like an input; Seed and Go to step take digits
// only, as the rule fields take only what a rule can hold.
template <class Controller>
void expectOnlyInputsLookTypable(Controller& controller) {
    int shown = 0;
    for (QLineEdit* field : controller.template findChildren<QLineEdit*>()) {
        if (!field->isReadOnly()) continue;
        SCOPED_TRACE(field->objectName().toStdString());
        ++shown;
        EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(field->palette().color(QPalette::Base), controller.palette().color(QPalette::Window));
    }
    EXPECT_GE(shown, 8);
    for (const char* name : {"txtSeed", "txtGoToStep"}) {
        SCOPED_TRACE(name);
        auto* field = controller.template findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr);
        EXPECT_NE(field->focusPolicy(), Qt::NoFocus);
        field->clear();
        QTest::keyClicks(field, "1x2 -3e");
        EXPECT_EQ(field->text(), "123");
        field->clear();
    }
}
TEST_F(TolvikaExtras, OnlyInputsLookTypable) { expectOnlyInputsLookTypable(controller); }
TEST_F(QuendraExtras, OnlyInputsLookTypable) { expectOnlyInputsLookTypable(controller); }

TEST_F(TolvikaExtras, TheCellSizeShowsItsValue) { expectCellSizeShown(controller, "sliderCellSize"); }
TEST_F(QuendraExtras, TheCellSizeShowsItsValue) { expectCellSizeShown(controller, "sliderSize"); }

TEST_F(TolvikaExtras, TheWindowKeepsItsSizeWhicheverSectionIsShown) { expectSteadyLayout(controller, "btnTypeOfLattice"); }
TEST_F(QuendraExtras, TheWindowKeepsItsSizeWhicheverSectionIsShown) { expectSteadyLayout(controller, "btnTypeOfMedium"); }

// ---- Keys -----------------------------------------------------------------------------------

// Real key presses on the focused control, as a user makes them: one press, one action, and
// Return and Space reach Run and Step only when the focused control does not use them.
TEST_F(TolvikaExtras, ReturnAndSpaceRunAndStepOnlyWhereNoControlTakesThem) {
    controller.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller));
    click("btnStart");
    click("rdoWithMemory");
    auto press = [](QWidget* widget, Qt::Key key) {
        widget->setFocus();
        QTest::keyClick(widget, key);
    };

    // Space on a focused Step button: one step, not two.
    press(control("btnStep"), Qt::Key_Space);
    EXPECT_EQ(text("txtCounterTimes"), "1");

    // A drop-down chooses with the keys, closed or open, and never runs.
    auto* keeps = control<QComboBox>("popupFType");
    press(keeps, Qt::Key_Down);
    press(keeps, Qt::Key_Return);
    EXPECT_EQ(keeps->currentIndex(), 1);
    keeps->showPopup();
    QTest::keyClick(keeps->view(), Qt::Key_Up);
    QTest::keyClick(keeps->view(), Qt::Key_Return);
    EXPECT_EQ(keeps->currentIndex(), 0);
    press(keeps, Qt::Key_Space);  // opens the list
    QTest::keyClick(keeps->view(), Qt::Key_Escape);
    // A text field being edited ends its edit with Return.
    press(control("txtBorn"), Qt::Key_Return);
    EXPECT_EQ(controller.runState(), window::RunState::Ready);
    EXPECT_EQ(text("txtCounterTimes"), "1");

    // Where the focus is on a control that leaves the keys (a slider), they run and step.
    auto* tau = control("sliderTau");
    press(tau, Qt::Key_Return);
    EXPECT_EQ(controller.runState(), window::RunState::Running);
    press(tau, Qt::Key_Return);
    EXPECT_EQ(controller.runState(), window::RunState::Ready);
    const int times = text("txtCounterTimes").toInt();
    press(tau, Qt::Key_Space);
    EXPECT_EQ(text("txtCounterTimes").toInt(), times + 1);

    // Clear pressed from the keyboard disables itself: Space then steps nothing (Step is off
    // in Idle) and leaves the speed alone, where the focus once fell to the speed buttons.
    auto* speed = control<QSlider>("sliderSpeed");
    const int period = speed->value();
    press(control("btnClear"), Qt::Key_Space);
    ASSERT_EQ(controller.runState(), window::RunState::Idle);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(speed->value(), period);
    EXPECT_EQ(text("txtCounterTimes"), "0");
    // A click on a button leaves the keys with the window: Space after a click on Start steps.
    QTest::mouseClick(control("btnStart"), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(text("txtCounterTimes"), "1");
    QTest::mouseClick(control("btnClear"), Qt::LeftButton);
    // Return on a focused button presses it, once.
    press(control("btnPlay"), Qt::Key_Return);
    EXPECT_EQ(controller.runState(), window::RunState::Playing);
    QTest::mouseClick(control("btnPause"), Qt::LeftButton);
    EXPECT_EQ(controller.runState(), window::RunState::Ready);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(speed->value(), period);
    EXPECT_EQ(text("txtCounterTimes"), "2");
}

// ---- Painting -------------------------------------------------------------------------------

TEST_F(TolvikaExtras, ThePointerPaintsCellsOfTheStoppedFlatLatticeButNotOfTheIsometricView) {
    // Before any Start there is nothing to paint on.
    stroke(QPoint(10, 10), Qt::LeftButton);
    EXPECT_TRUE(controller.latticeView()->image().isNull());

    click("btnStart");
    click("btnClear");  // Idle, all dead: a pattern is built from nothing
    ASSERT_EQ(text("txtCounterAlive"), "0");
    const std::size_t entries = controller.flatSimulation().history(0).size();
    // Cells are 4 pixels: pixel (9, 5) is column 2, row 1 counted from the top.
    stroke(QPoint(9, 5), Qt::LeftButton);
    EXPECT_EQ(grid()[1][2], 1);
    EXPECT_EQ(text("txtCounterAlive"), "1");
    EXPECT_EQ(text("txtCounterDeath"), "1999");
    const QColor dead = controller.latticeView()->image().pixelColor(1, 1);
    EXPECT_NE(controller.latticeView()->image().pixelColor(9, 5), dead) << "the picture shows the edit";
    // A drag paints every cell on its way, however fast the pointer moved.
    stroke(QPoint(0, 20), Qt::LeftButton, {QPoint(39, 20)});
    for (int column = 0; column < 10; ++column) EXPECT_EQ(grid()[5][column], 1) << column;
    EXPECT_EQ(text("txtCounterAlive"), "11");
    // The right button paints death; clicks outside the lattice change nothing.
    stroke(QPoint(9, 5), Qt::RightButton);
    stroke(QPoint(500, 500), Qt::LeftButton);
    EXPECT_EQ(grid()[1][2], 0);
    EXPECT_EQ(controller.latticeView()->image().pixelColor(9, 5), dead);
    EXPECT_EQ(text("txtCounterAlive"), "10");
    // The step count and the population history are the steps' own.
    EXPECT_EQ(text("txtCounterTimes"), "0");
    EXPECT_EQ(controller.flatSimulation().history(0).size(), entries);

    // The state painted is the one chosen; while running nothing is painted.
    control<QComboBox>("popupPaintState")->setCurrentIndex(1);  // Dead
    stroke(QPoint(0, 20), Qt::LeftButton);
    EXPECT_EQ(grid()[5][0], 0);
    click("btnPlay");
    stroke(QPoint(0, 0), Qt::LeftButton);
    click("btnPause");
    EXPECT_EQ(grid()[0][0], 0);

    expectNoPaintingOnTheIsometricView();
}

TEST_F(TolvikaExtras, APaintedBlinkerTurnsOnAMemoryLattice) {
    // With a memory of one state each cell is first replaced by its remembered state: the
    // blinker survives only if the memory took the edits.
    click("rdoWithMemory");
    control<QSlider>("sliderTau")->setValue(1);
    click("btnStart");
    click("btnClear");
    stroke(QPoint(80, 80), Qt::LeftButton, {QPoint(88, 80)});  // row 20, columns 20 to 22
    // After Clear the run states allow Play, whose first step comes at once.
    click("btnPlay");
    click("btnPause");
    EXPECT_EQ(text("txtCounterTimes"), "1");
    EXPECT_EQ(text("txtCounterAlive"), "3");
    for (int row : {19, 20, 21}) EXPECT_EQ(grid()[row][21], 1) << row;
}

TEST_F(QuendraExtras, ThePointerPaintsTheChosenStateButNotOnTheIsometricView) {
    click("btnRandom");
    control<QComboBox>("popupPaintState")->setCurrentIndex(1);  // Refractory
    stroke(QPoint(1, 1), Qt::LeftButton);
    EXPECT_EQ(grid()[0][0], 2);
    stroke(QPoint(1, 1), Qt::RightButton);
    EXPECT_EQ(grid()[0][0], 0);
    const int rest = text("txtCounterRest").toInt();
    EXPECT_EQ(rest + text("txtCounterExcited").toInt() + text("txtCounterRefractory").toInt(), 2000);

    expectNoPaintingOnTheIsometricView();
}

// ---- Exports --------------------------------------------------------------------------------

TEST_F(QuendraExtras, ExportsThePictureThePlotAndTheHistory) {
    // Nothing to export before a Start: said, and no dialog asked.
    click("btnExportPicture");
    click("btnExportHistory");
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.suffixesAsked.isEmpty());

    click("btnRandom");
    click("btnStep");
    click("btnStep");
    const auto picture = folder.path() / "lattice.png";
    const auto plot = folder.path() / "plot.png";
    const auto history = folder.path() / "history.csv";
    dialogs.exportPaths = {qPath(picture), qPath(plot), qPath(history)};
    click("btnExportPicture");
    click("btnExportPlot");
    click("btnExportHistory");
    EXPECT_EQ(dialogs.suffixesAsked, QStringList({"png", "png", "csv"}));

    const QImage shown = controller.latticeView()->image();
    const QImage saved(qPath(picture));
    ASSERT_EQ(saved.size(), shown.size());
    EXPECT_EQ(saved.pixelColor(3, 7), shown.pixelColor(3, 7));
    EXPECT_EQ(QImage(qPath(plot)).size(), control<window::ImageView>("imageViewPlot")->image().size());

    const simulation::ExcitableSimulation& drawer = controller.flatSimulation();
    // The start first, as comment lines: random here, from the sequence every launch repeats.
    std::string expected =
        "# start: random, no seed (the sequence every launch repeats)\n"
        "# settings: 50 x 40 cells, without memory, thresholds 2 2, densities rest 0.5000 excited 0.3000 refractory "
        "0.2000\n"
        "step,rest,excited,refractory\n";
    for (std::size_t i = 0; i < 3; ++i)
        expected += std::to_string(i) + "," + std::to_string(static_cast<int>(drawer.history(0)[i])) + "," +
                    std::to_string(static_cast<int>(drawer.history(1)[i])) + "," +
                    std::to_string(static_cast<int>(drawer.history(2)[i])) + "\n";
    EXPECT_EQ(ScratchFolder::readFile(history), expected);

    // A file that cannot be written is said so, and no error passes for a success.
    EXPECT_EQ(dialogs.errors.size(), 2);
    dialogs.exportPaths = {qPath(folder.path() / "missing" / "history.csv")};
    click("btnExportHistory");
    ASSERT_EQ(dialogs.errors.size(), 3);
    EXPECT_TRUE(dialogs.errors.back().contains("could not be written")) << dialogs.errors.back().toStdString();
}

TEST_F(TolvikaExtras, HistoryHasOneAliveCountPerEntry) {
    click("btnStart");
    click("btnStep");
    dialogs.exportPaths = {qPath(folder.path() / "h.csv")};
    click("btnExportHistory");
    const std::vector<double>& alive = controller.flatSimulation().history(0);
    const std::string csv = folder.read("h.csv");
    EXPECT_EQ(csv.substr(csv.find("step,")), "step,alive\n0," + std::to_string(static_cast<int>(alive[0])) + "\n1," +
                                                 std::to_string(static_cast<int>(alive[1])) + "\n");
}

// Mean and Variance show the whole number, however large: a figure wider than its field is
// written so that it fits rather than cut at its left end.
TEST_F(TolvikaExtras, MeanAndVarianceShowTheWholeNumber) {
    // A random start takes the lattice view's size: 1200 x 800 cells of one pixel.
    control<QSlider>("sliderCellSize")->setValue(1);
    controller.latticeWindow()->resize(1200, 800);
    controller.latticeWindow()->layout()->activate();
    click("btnStart");
    click("btnStep");
    click("btnStep");
    tolvika::Plotter plotter;
    plotter.setupAnalysisVariables(controller.flatSimulation().history(0));
    ASSERT_GT(plotter.getVariance(), 1e9) << "a figure wider than the field";
    for (const auto& [name, value] : {std::pair{"lblAverage", plotter.getAverage()},
                                      std::pair{"lblVariance", plotter.getVariance()}}) {
        SCOPED_TRACE(name);
        const QLineEdit* field = control<QLineEdit>(name);
        const QString shown = field->text();
        EXPECT_LE(field->fontMetrics().horizontalAdvance(shown), field->contentsRect().width() - 4) << shown.toStdString();
        bool number = false;
        EXPECT_NEAR(shown.toDouble(&number), value, value * 1e-4) << shown.toStdString();
        EXPECT_TRUE(number) << shown.toStdString();
    }
}

// ---- RLE patterns ---------------------------------------------------------------------------

TEST_F(TolvikaExtras, AnImportedGliderSitsAtTheCentreAndItsRuleFillsTheFields) {
    click("btnStart");  // 50 x 40 cells
    click("btnClear");
    const auto glider = folder.write("glider.rle", "#N Glider\r\nx = 3, y = 3, rule = B36/S23:T50,40\r\nbob$2bo$3o!\r\n");
    importRle(glider);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
    EXPECT_EQ(text("txtBorn"), "36");
    EXPECT_EQ(text("txtSurvivors"), "23");
    EXPECT_EQ(text("txtCounterAlive"), "5");
    // Columns 23 to 25, rows 18 to 20: the pattern's top row is the lattice's upper one.
    EXPECT_EQ(grid()[18][24], 1);
    EXPECT_EQ(grid()[19][25], 1);
    for (int column : {23, 24, 25}) EXPECT_EQ(grid()[20][column], 1);
    // S/B notation names survival first.
    importRle(folder.write("sb.rle", "x = 1, y = 1, rule = 23/3\no!\n"));
    EXPECT_EQ(text("txtBorn"), "3");
    EXPECT_EQ(text("txtSurvivors"), "23");
}

// A pattern imported onto a cleared lattice is where the run starts: Run, Step and Clear are
// offered at once, step 0 of the history and the plot is the pattern, not the empty lattice, and
// Step steps it in the rule it brought (a blinker under B3/S1 grows to four cells).
TEST_F(TolvikaExtras, APatternOnAClearedLatticeStepsFromStepZero) {
    click("btnStart");
    click("btnStep");
    click("btnStep");
    click("btnClear");
    importRle(folder.write("blinker.rle", "x = 3, y = 1, rule = B3/S1\n3o!\n"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
    for (const char* button : {"btnRun", "btnStep", "btnClear", "btnStart"})
        EXPECT_TRUE(control<QPushButton>(button)->isEnabled()) << button;
    EXPECT_EQ(text("txtCounterTimes"), "0");
    EXPECT_EQ(controller.flatSimulation().history(0), std::vector<double>{3});
    click("btnStep");
    EXPECT_EQ(text("txtCounterTimes"), "1");
    EXPECT_EQ(controller.flatSimulation().history(0), (std::vector<double>{3, 4}));
    EXPECT_TRUE(control<QPushButton>("btnBack")->isEnabled());
}

TEST_F(TolvikaExtras, ExportThenImportGivesTheLatticeBack) {
    type("txtBorn", "36");
    type("txtSurvivors", "125");
    click("btnStart");
    const Grid started = grid();
    dialogs.exportPaths = {qPath(folder.path() / "all.rle")};
    click("btnExportRle");
    const std::string written = folder.read("all.rle");
    // After the comment lines that say how the lattice started.
    EXPECT_EQ(written.rfind("#C start: ", 0), 0u) << written;
    EXPECT_NE(written.find("\nx = 50, y = 40, rule = B36/S125:T50,40\n"), std::string::npos) << written;
    click("btnClear");
    importRle(folder.path() / "all.rle");
    EXPECT_EQ(grid(), started);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(TolvikaExtras, RefusedImportsChangeNothing) {
    const auto glider = folder.write("glider.rle", "x = 3, y = 3\nbob$2bo$3o!\n");
    // What the window's state refuses comes before the file dialog, which is never opened.
    const auto refusedBeforeAsking = [&](const char* words) {
        click("btnImportRle");
        EXPECT_TRUE(dialogs.suffixesAsked.isEmpty());
        ASSERT_FALSE(dialogs.errors.isEmpty());
        EXPECT_TRUE(dialogs.errors.back().contains(QString::fromLatin1(words))) << dialogs.errors.back().toStdString();
    };
    refusedBeforeAsking("start a simulation first");
    click("chkBoxEnable3D");
    click("btnStart");
    refusedBeforeAsking("flat view");
    click("chkBoxEnable3D");
    click("btnStart");
    type("txtBorn", "3");
    type("txtSurvivors", "23");
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        {"big.rle", "x = 51, y = 2\n51o!\n", "larger than the lattice"},
        {"bad.rle", "x = 3, y = 3\nbo7q!\n", ""},
        {"generations.rle", "x = 1, y = 1, rule = B3/S23/3\no!\n", "rule"},
        {"hex.rle", "x = 1, y = 1, rule = B2/S34H\no!\n", "rule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid before = grid();
        const int errors = static_cast<int>(dialogs.errors.size());
        importRle(folder.write(c.name, c.content));
        ASSERT_EQ(dialogs.errors.size(), errors + 1);
        EXPECT_TRUE(dialogs.errors.back().contains(QString::fromLatin1(c.reason))) << dialogs.errors.back().toStdString();
        EXPECT_EQ(grid(), before);
        EXPECT_EQ(text("txtBorn"), "3");
        EXPECT_EQ(text("txtSurvivors"), "23");
    }
    // While running.
    dialogs.suffixesAsked.clear();
    click("btnPlay");
    const Grid before = grid();
    refusedBeforeAsking("Stop the simulation");
    click("btnPause");
    EXPECT_EQ(grid(), before);
}

TEST_F(QuendraExtras, MediumPatternsTravelAsThreeStateGenerationsRules) {
    type("txtTheta1", "2");
    type("txtTheta2", "3");
    click("btnRandom");
    const Grid started = grid();
    dialogs.exportPaths = {qPath(folder.path() / "medium.rle")};
    click("btnExportRle");
    EXPECT_NE(folder.read("medium.rle").find("\nx = 50, y = 40, rule = /23/3:T50,40\n"), std::string::npos);
    click("btnClear");
    type("txtTheta1", "1");
    type("txtTheta2", "8");
    importRle(folder.path() / "medium.rle");
    EXPECT_EQ(grid(), started);
    EXPECT_EQ(text("txtTheta1"), "2");
    EXPECT_EQ(text("txtTheta2"), "3");
    // Other spellings of the rule; no births gives thresholds that never fire.
    importRle(folder.write("b.rle", "x = 2, y = 1, rule = B34/S/C3\nAB!\n"));
    EXPECT_EQ(text("txtTheta1"), "3");
    EXPECT_EQ(text("txtTheta2"), "4");
    importRle(folder.write("none.rle", "x = 1, y = 1, rule = //3\nA!\n"));
    EXPECT_EQ(text("txtTheta1"), "1");
    EXPECT_EQ(text("txtTheta2"), "0");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
    // Births with a gap are no threshold pair; births on no neighbours no established program runs.
    importRle(folder.write("gap.rle", "x = 1, y = 1, rule = /24/3\nA!\n"));
    EXPECT_EQ(dialogs.errors.size(), 1);
    type("txtTheta1", "0");
    click("btnRandom");
    dialogs.exportPaths = {qPath(folder.path() / "zero.rle")};
    click("btnExportRle");
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "zero.rle"));
}

// ---- Drops, presets, keys, speed --------------------------------------------------------------

TEST_F(TolvikaExtras, DroppedFilesLoadOrImport) {
    click("btnStart");
    const auto saved = folder.path() / "lattice.txt";
    dialogs.savePaths = {qPath(saved)};
    click("btnSave");
    const Grid savedCells = grid();
    click("btnClear");
    EXPECT_TRUE(drop(&controller, saved));
    EXPECT_EQ(text("lblFile"), qPath(std::filesystem::canonical(saved)));
    EXPECT_TRUE(drop(controller.latticeWindow(), folder.write("dot.rle", "x = 1, y = 1\no!\n")));
    EXPECT_EQ(text("txtCounterAlive"), "1");
    EXPECT_FALSE(drop(&controller, folder.write("picture.png", "not a pattern")));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // The dropped file was loaded as Load loads one: the next file start takes it.
    click("rdoFromFile");
    click("btnStart");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.reasons.join(' ').toStdString();
    EXPECT_EQ(grid(), savedCells);
}

TEST_F(TolvikaExtras, PresetsFillTheRuleFields) {
    QMenu* menu = control<QPushButton>("btnPresets")->menu();
    ASSERT_NE(menu, nullptr);
    std::map<QString, QAction*> actions;
    for (QAction* action : menu->actions()) actions[action->text()] = action;
    const std::pair<const char*, const char*> expected[] = {
        {"Life (B3/S23)", "3/23"},           {"HighLife (B36/S23)", "36/23"},
        {"Seeds (B2/S)", "2/"},              {"Day && Night (B3678/S34678)", "3678/34678"},
        {"Replicator (B1357/S1357)", "1357/1357"}, {"Maze (B3/S12345)", "3/12345"},
        {"Diamoeba (B35678/S5678)", "35678/5678"},
    };
    for (const auto& [name, rule] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(actions.count(name));
        actions[name]->trigger();
        EXPECT_EQ(text("txtBorn") + "/" + text("txtSurvivors"), rule);
    }
}

TEST_F(QuendraExtras, PresetsFillThresholdsAndDensitiesTogether) {
    QMenu* menu = control<QPushButton>("btnPresets")->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(quendra::Controller::presets().size()));
    for (std::size_t i = 0; i < quendra::Controller::presets().size(); ++i) {
        const quendra::Controller::Preset& preset = quendra::Controller::presets()[i];
        SCOPED_TRACE(preset.name);
        menu->actions()[static_cast<qsizetype>(i)]->trigger();
        EXPECT_EQ(text("txtTheta1").toInt(), preset.theta1);
        EXPECT_EQ(text("txtTheta2").toInt(), preset.theta2);
        EXPECT_NEAR(control<window::RealSlider>("sliderDensityRest")->doubleValue(), preset.rest, 1e-4);
        EXPECT_NEAR(control<window::RealSlider>("sliderDensityExcited")->doubleValue(), preset.excited, 1e-4);
        EXPECT_NEAR(control<window::RealSlider>("sliderDensityRefractory")->doubleValue(), preset.refractory, 1e-4);
        EXPECT_EQ(text("txtDensityExcited").toDouble(), preset.excited);
    }
}

// Play before any Start animates nothing, and shows no speed for it.
TEST_F(QuendraExtras, PlayBeforeAnyStartShowsNoSpeed) {
    QLabel* measured = control<QLabel>("lblStepsPerSecond");
    click("btnPlay");
    ASSERT_EQ(controller.runState(), window::RunState::Playing);
    EXPECT_TRUE(measured->text().isEmpty()) << measured->text().toStdString();
    control<QSlider>("sliderSpeed")->setValue(2);  // the timer starts again
    EXPECT_TRUE(measured->text().isEmpty()) << measured->text().toStdString();
    click("btnPause");
}

TEST_F(QuendraExtras, KeysBelongToTheirButtonsAndSpeedButtonsStepTheSlider) {
    for (const auto& [name, key] : {std::pair{"btnRun", "Return"}, std::pair{"btnStep", "Space"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(control<QPushButton>(name)->toolTip().endsWith(QStringLiteral("(%1)").arg(key)));
    }
    const std::pair<const char*, QKeySequence> keys[] = {
        {"btnRandom", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"btnClear", QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"btnFaster", QKeySequence(Qt::Key_Plus)},
        {"btnSlower", QKeySequence(Qt::Key_Minus)},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        QPushButton* button = control<QPushButton>(name);
        EXPECT_EQ(button->shortcut(), key);
        EXPECT_TRUE(button->toolTip().endsWith("(" + key.toString(QKeySequence::NativeText) + ")"));
    }
    // Run and Stop change the button's caption, never make one of its letters a key.
    click("btnRandom");
    click("btnRun");
    click("btnRun");
    EXPECT_TRUE(control<QPushButton>("btnRun")->shortcut().isEmpty());

    QSlider* speed = control<QSlider>("sliderSpeed");
    speed->setValue(3);
    click("btnFaster");
    EXPECT_EQ(speed->value(), 2);
    EXPECT_EQ(text("txtSpeed"), "2");
    click("btnSlower");
    click("btnSlower");
    EXPECT_EQ(speed->value(), 4);
    speed->setValue(speed->minimum());
    click("btnFaster");
    EXPECT_EQ(speed->value(), speed->minimum());

    // The measured speed shows only while running.
    QLabel* measured = control<QLabel>("lblStepsPerSecond");
    click("btnRandom");
    EXPECT_TRUE(measured->text().isEmpty());
    click("btnPlay");
    EXPECT_TRUE(measured->text().endsWith("steps/s")) << measured->text().toStdString();
    click("btnPause");
    EXPECT_TRUE(measured->text().isEmpty());
}

// Keys pressed faster than a button's pressed look lasts are each one action, none dropped.
TEST_F(QuendraExtras, EveryPressOfARunKeyIsOneAction) {
    controller.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller));
    click("btnRandom");
    for (int k = 0; k < 6; ++k) click("btnStep");
    ASSERT_EQ(text("txtTimes"), "6");
    traceOf([&] {
        for (int k = 0; k < 4; ++k) QTest::keyClick(&controller, Qt::Key_Backspace);
        EXPECT_TRUE(testing_support::waitFor([&] { return text("txtTimes") == "2"; }, 3000))
            << text("txtTimes").toStdString();
    });

    QSlider* speed = control<QSlider>("sliderSpeed");
    speed->setValue(10);
    for (int k = 0; k < 3; ++k) QTest::keyClick(&controller, Qt::Key_Plus);
    EXPECT_TRUE(testing_support::waitFor([&] { return speed->value() == 7; }, 3000)) << speed->value();
    for (int k = 0; k < 2; ++k) QTest::keyClick(&controller, Qt::Key_Minus);
    EXPECT_TRUE(testing_support::waitFor([&] { return speed->value() == 9; }, 3000)) << speed->value();
}

TEST(ImageViewPainting, ShowsThePictureAndTheWindowColourAroundIt) {
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque pictures" : "any pictures");
        window::ImageView view;
        view.setOpaqueImages(opaque);
        view.resize(40, 30);
        QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        picture.setPixelColor(0, 9, Qt::blue);
        view.setImage(picture);
        const QImage shown = view.grab().toImage();
        const QColor window = view.palette().window().color();
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(0, 9), QColor(Qt::blue));
        EXPECT_EQ(shown.pixelColor(25, 5), window);
        EXPECT_EQ(shown.pixelColor(5, 20), window);
        EXPECT_EQ(shown.pixelColor(39, 29), window);
        view.setImage(QImage());
        EXPECT_EQ(view.grab().toImage().pixelColor(5, 5), window);
    }
}

}  // namespace
