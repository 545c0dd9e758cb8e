// A file named on the command line or handed over by a later start: a configuration file is
// loaded as Load loads it and chosen as the start, a pattern lands on a new empty lattice, and
// refusals say what Load and Import RLE say.
#include "EventLoopWait.h"
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "desktop/CommandLine.h"
#include "desktop/SimulatorChannel.h"
#include "support/NativeName.h"
#include "window/AppDelegate.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string>

#include <sys/stat.h>

using testing_support::gridOf;
using testing_support::onHelperThread;
using testing_support::qPath;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;
using testing_support::waitFor;

namespace {

// What differs between the two windows for these tests.
template <class Controller>
struct Variant;
// The primary template is only declared, so adding a window type to the typed suite without a
// specialization fails to compile. A specialization must define all three members, since the typed
// tests below read each of them through V.
template <>
struct Variant<quendra::Controller> {
    static constexpr const char* startButton = "btnRandom";
    static constexpr const char* ownMagic = "Q7";
    static constexpr const char* otherMagic = "LIFELIKE";
};
// The two magics mirror the other specialization: what one window accepts as its own first line is
// what the other must refuse.
template <>
struct Variant<tolvika::Controller> {
    static constexpr const char* startButton = "btnStart";
    static constexpr const char* ownMagic = "LIFELIKE";
    static constexpr const char* otherMagic = "Q7";
};

// The base class depends on the template parameter, so its members are not found by plain lookup;
// the using declarations make them usable here. The typed test bodies are themselves templates
// derived from this class, which is why they reach everything through this->.
template <class Controller>
class OpenFile : public testing_support::WindowTest<Controller> {
protected:
    using Base = testing_support::WindowTest<Controller>;
    using Base::click;
    using Base::control;
    using Base::controller;
    using Base::dialogs;
    using Base::text;
    // The trace that traceOf returns is dropped here; a test that checks the trace calls
    // controller.openFile inside its own traceOf.
    void open(const std::filesystem::path& path) { traceOf([&] { controller.openFile(qPath(path)); }); }
    // Hands out a reference rather than a snapshot, so call it after the action whose result is
    // checked. A test that needs the cells from before an action has to copy them into a Grid of
    // its own.
    const automata::Grid& grid() { return controller.flatSimulation().active().evolutionSpace(); }
    // The alerts shown so far as "message | reason", and forgotten.
    QStringList takeAlerts() {
        QStringList alerts;
        // Pairs the lists by index, which relies on the fake dialogs adding one reason for each
        // error. Clearing both together below keeps the pairs aligned for the next alert.
        for (int i = 0; i < dialogs.errors.size(); ++i) alerts << dialogs.errors[i] + " | " + dialogs.reasons[i];
        dialogs.errors.clear();
        dialogs.reasons.clear();
        return alerts;
    }

    // GoogleTest builds a new fixture for each test, so file names can repeat between tests
    // without meeting an earlier test's files.
    ScratchFolder folder;
};

using Windows = testing::Types<quendra::Controller, tolvika::Controller>;
// Each TYPED_TEST below is instantiated once for either window, with TypeParam as the controller
// class.
TYPED_TEST_SUITE(OpenFile, Windows);

TYPED_TEST(OpenFile, AConfigurationFileIsLoadedAndChosenSoThatStartUsesIt) {
    using V = Variant<TypeParam>;
    // After the magic line comes the size, rows before columns: "3 4" announces three rows of four
    // cells, which is the shape of the text that follows. The lattice is not square, so swapped
    // dimensions would show up in the final comparison.
    const auto file = this->folder.write("lattice.txt", std::string(V::ownMagic) + "\n3 4\n0100\n0010\n1110\n");
    std::filesystem::create_symlink(file, this->folder.path() / "link.txt");
    EXPECT_FALSE(this->template control<QRadioButton>("rdoFromFile")->isChecked());
    this->open(this->folder.path() / "link.txt");
    EXPECT_TRUE(this->dialogs.errors.isEmpty()) << this->takeAlerts().join('\n').toStdString();
    // As the open dialog gives it: the link resolved.
    EXPECT_EQ(this->text("lblFile"), qPath(std::filesystem::canonical(file)));
    EXPECT_TRUE(this->template control<QRadioButton>("rdoFromFile")->isChecked());
    // Opening has so far been checked only by the label and the radio button; the cells are
    // compared after the start button, which proves that the start reads the chosen file.
    this->click(V::startButton);
    // The streamed takeAlerts() is evaluated only if the check fails. A failure of the earlier
    // check therefore also empties the lists, and this one reports only alerts that came from the
    // start.
    EXPECT_TRUE(this->dialogs.errors.isEmpty()) << this->takeAlerts().join('\n').toStdString();
    EXPECT_EQ(rowsOf(this->grid()), (std::vector<std::string>{"0100", "0010", "1110"}));
}

TYPED_TEST(OpenFile, ARefusedFileGivesLoadsAlertAndChangesTheStartToNothing) {
    using V = Variant<TypeParam>;
    // Four different reasons for refusal: the other window's magic, a second row of two cells
    // where the size line promises three, text without a magic, and a path where nothing exists.
    const std::filesystem::path refused[] = {
        this->folder.write("other.txt", std::string(V::otherMagic) + "\n2 2\n00\n00\n"),
        this->folder.write("short-row.txt", std::string(V::ownMagic) + "\n2 3\n000\n00\n"),
        this->folder.write("notes.txt", "Shopping: eggs, flour\n"),
        this->folder.path() / "missing.txt",
    };
    for (const std::filesystem::path& file : refused) {
        SCOPED_TRACE(file.filename().string());
        this->open(file);
        // Taking the alerts also empties the lists, so the later takeAlerts() returns only what
        // the Load button caused and the two results can be compared whole, message and reason.
        const QStringList opened = this->takeAlerts();
        EXPECT_EQ(opened.size(), 1);
        EXPECT_TRUE(this->text("lblFile").isEmpty());
        EXPECT_FALSE(this->template control<QRadioButton>("rdoFromFile")->isChecked());
        // Queues the path that the fake open dialog will answer with, so that the Load button
        // works on the same file as openFile did. From the second pass on, the label and radio
        // checks above also cover the Load of the pass before.
        this->dialogs.openPaths = {qPath(file)};
        this->click("btnLoad");
        EXPECT_EQ(opened, this->takeAlerts());
    }
}

// A pattern is known by its suffix in any case, as a file named on the command line may come
// from a system that writes ".RLE": it lands on a new empty lattice rather than being loaded.
TYPED_TEST(OpenFile, APatternIsKnownByItsSuffixInAnyCase) {
    // Each name gets a controller of its own, because the pattern must meet a window that has no
    // lattice yet; the fixture's controller would keep the lattice of the first pass.
    for (const char* name : {"dot.rle", "DOT.RLE", "Dot.Rle"}) {
        SCOPED_TRACE(name);
        FakeDialogs dialogs;
        TypeParam controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
        traceOf([&] { testing_support::showTestWindows(controller); });  // 50 x 40 cells
        const auto file = this->folder.write(name, "x = 2, y = 1\n2o!\n");
        traceOf([&] { controller.openFile(qPath(file)); });
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
        automata::Grid expected(50, 40);
        // Grid is built as columns, rows but indexed as [row][column]. Centring uses whole
        // division: row (40 - 1) / 2 = 19 and first column (50 - 2) / 2 = 24, so the two cells
        // fall on columns 24 and 25.
        expected[19][24] = expected[19][25] = 1;  // centred, nothing of the random start left
        EXPECT_EQ(rowsOf(controller.flatSimulation().active().evolutionSpace()), rowsOf(expected));
        EXPECT_TRUE(controller.template findChild<QLineEdit*>("lblFile")->text().isEmpty());
        EXPECT_FALSE(controller.template findChild<QRadioButton*>("rdoFromFile")->isChecked());
    }
}

TEST(OpenFileTolvika, APatternLandsOnANewEmptyLatticeWithItsRule) {
    FakeDialogs dialogs;
    tolvika::Controller controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
    traceOf([&] {
        controller.show();
        controller.latticeWindow()->show();
        controller.latticeWindow()->resize(200, 160);  // 50 x 40 cells
        // Applies the new size at once instead of at a later layout event, so the lattice area
        // already has its 200 x 160 pixels, 4 to a cell, when the pattern asks for a lattice.
        controller.latticeWindow()->layout()->activate();
    });
    ScratchFolder folder;
    const auto glider = folder.write("glider.rle", "#N Glider\nx = 3, y = 3, rule = B36/S23\nbob$2bo$3o!\n");
    const std::string trace = traceOf([&] { controller.openFile(qPath(glider)); });
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.reasons.join(' ').toStdString();
    EXPECT_NE(trace.find("Se va por el normal"), std::string::npos);  // started as Start starts
    const automata::Grid& grid = controller.flatSimulation().active().evolutionSpace();
    ASSERT_EQ(grid.columns(), 50);
    ASSERT_EQ(grid.rows(), 40);
    automata::Grid expected(50, 40);
    // The 3 x 3 box starts at row (40 - 3) / 2 = 18 and column (50 - 3) / 2 = 23. "bob" sets (18,
    // 24), "2bo" sets (19, 25) and "3o" sets columns 23 to 25 of row 20.
    const std::pair<int, int> glidersCells[] = {{18, 24}, {19, 25}, {20, 23}, {20, 24}, {20, 25}};
    for (const auto& [row, column] : glidersCells) expected[row][column] = 1;
    EXPECT_EQ(grid, expected);  // nothing of the random start is left
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtBorn")->text(), "36");
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtCounterAlive")->text(), "5");
    EXPECT_FALSE(controller.findChild<QRadioButton*>("rdoFromFile")->isChecked());
    // The pattern is step 0, and can be stepped from.
    EXPECT_EQ(controller.flatSimulation().history(0), std::vector<double>{5});
    EXPECT_TRUE(controller.findChild<QPushButton*>("btnStep")->isEnabled());

    // A window with a lattice takes the next pattern onto it, as Import RLE would.
    controller.openFile(qPath(folder.write("dot.rle", "x = 1, y = 1\no!\n")));
    // The single cell is centred at row 19, column 24, which the glider left dead, so the count
    // goes from 5 to 6. A new empty lattice would have given 1.
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtCounterAlive")->text(), "6");
}

TEST(OpenFileTolvika, APatternRefusedSaysWhatImportRleSays) {
    FakeDialogs dialogs;
    tolvika::Controller controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
    traceOf([&] { testing_support::showTestWindows(controller); });
    ScratchFolder folder;
    const std::filesystem::path refused[] = {
        folder.write("medium.rle", "x = 1, y = 1, rule = /2/3\no!\n"),  // Quendra's
        folder.write("huge.rle", "x = 60, y = 1\n60o!\n"),               // wider than the lattice
        folder.path() / "missing.rle",
    };
    for (const std::filesystem::path& file : refused) {
        SCOPED_TRACE(file.filename().string());
        traceOf([&] { controller.openFile(qPath(file)); });
        // Joins messages and reasons into one list, so the comparison with Import RLE covers both
        // texts. Both lists are cleared before the import and again after it, or alerts would add
        // up across passes.
        const QStringList opened = dialogs.errors + dialogs.reasons;
        EXPECT_EQ(dialogs.errors.size(), 1);
        dialogs.errors.clear();
        dialogs.reasons.clear();
        dialogs.importPaths = {qPath(file)};
        traceOf([&] { controller.findChild<QPushButton*>("btnImportRle")->click(); });
        EXPECT_EQ(opened, dialogs.errors + dialogs.reasons);
        dialogs.errors.clear();
        dialogs.reasons.clear();
    }
    // While the lattice runs, a pattern waits for Stop as an import does, and no new lattice starts.
    traceOf([&] {
        controller.findChild<QPushButton*>("btnStart")->click();
        controller.findChild<QPushButton*>("btnRun")->click();
    });
    ASSERT_EQ(controller.runState(), window::RunState::Running);
    // A copy, not a reference: compared with a reference into the simulation, the later check
    // would hold whatever the import had done to the cells.
    const automata::Grid running = controller.flatSimulation().active().evolutionSpace();
    traceOf([&] { controller.openFile(qPath(folder.write("dot.rle", "x = 1, y = 1\no!\n"))); });
    EXPECT_EQ(dialogs.errors, QStringList{"Stop the simulation before importing a pattern."});
    EXPECT_EQ(controller.flatSimulation().active().evolutionSpace(), running);
    EXPECT_EQ(controller.runState(), window::RunState::Running);
    traceOf([&] { controller.findChild<QPushButton*>("btnRun")->click(); });
}

TEST(OpenFileQuendra, AGenerationsPatternBringsItsThresholds) {
    FakeDialogs dialogs;
    quendra::Controller controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
    traceOf([&] { testing_support::showTestWindows(controller); });
    ScratchFolder folder;
    // The rule reads survival/birth/states: no survival, birth on 3 or 4, three states. The birth
    // digits become the two thresholds, and in "ABA" the two A cells count as excited and the B
    // cell as refractory.
    traceOf([&] { controller.openFile(qPath(folder.write("wave.rle", "x = 3, y = 1, rule = /34/3\nABA!\n"))); });
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.reasons.join(' ').toStdString();
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtTheta1")->text(), "3");
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtTheta2")->text(), "4");
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtCounterExcited")->text(), "2");
    EXPECT_EQ(controller.findChild<QLineEdit*>("txtCounterRefractory")->text(), "1");
}

// The program's delegate takes what a later start hands over on the instance channel.
TEST(OpenFileHandedOver, ALaterStartsFileOpensInTheRunningWindow) {
    FakeDialogs dialogs;
    tolvika::Controller controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
    ScratchFolder folder;
    const QString channel = qPath(folder.path() / "vorlane-tolvika.socket");
    std::unique_ptr<desktop::ChannelServer> instances = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(instances != nullptr);
    // Takes over ownership of the server, so instances is null afterwards. Being declared after
    // the controller, the delegate is destroyed before the window it refers to.
    window::AppDelegate delegate(controller, std::move(instances));
    const auto file = folder.write("blinker.txt", "LIFELIKE\n3 3\n000\n111\n000\n");

    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, qPath(file), 5000); }));
    // A successful hand-over does not mean the file is open yet, so the test waits for the label
    // to fill before it checks anything else.
    EXPECT_TRUE(waitFor([&] { return !controller.findChild<QLineEdit*>("lblFile")->text().isEmpty(); }));
    EXPECT_EQ(controller.findChild<QLineEdit*>("lblFile")->text(), qPath(file));
    EXPECT_TRUE(controller.findChild<QRadioButton*>("rdoFromFile")->isChecked());
    EXPECT_TRUE(controller.isVisible());  // brought to the front
    EXPECT_TRUE(controller.latticeWindow()->isVisible());
    // A refused file handed over alerts in the running window, as Load would.
    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, qPath(folder.path() / "gone.txt"), 5000); }));
    EXPECT_TRUE(waitFor([&] { return !dialogs.errors.isEmpty(); }));
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid configuration file."});
}

// A name that is not UTF-8 opens its file from the command line and by hand-over, and a FIFO
// handed over is refused with the reason instead of freezing the window.
TEST(OpenFileHandedOver, NamesThatAreNotUtf8OpenAndAFifoIsRefused) {
    FakeDialogs dialogs;
    tolvika::Controller controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
    ScratchFolder folder;
    const QString channel = qPath(folder.path() / "vorlane-tolvika.socket");
    std::unique_ptr<desktop::ChannelServer> instances = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(instances != nullptr);
    window::AppDelegate delegate(controller, std::move(instances));
    // Each \xe9 is a lone byte that no UTF-8 sequence allows here. The escapes end where they
    // should because neither 't' nor '.' is a hexadecimal digit.
    const auto file = folder.write("blinker-\xe9t\xe9.txt", "LIFELIKE\n3 3\n000\n111\n000\n");  // Latin-1

    std::string program = "tolvika";
    std::string argument = file.string();
    // argv needs writable characters and a closing null, as main receives them; the count of 2
    // passed below leaves the null out. Both strings must outlive the array, which only points
    // into them.
    char* argv[] = {program.data(), argument.data(), nullptr};
    const desktop::CommandLine line = desktop::readCommandLine(desktop::argumentsOf(2, argv), {QStringLiteral("Tolvika"), QStringLiteral("tolvika"), QString(), QStringLiteral("FILE")});
    // Encoding the parsed name back must give the very bytes of the path. It is an ASSERT because
    // the hand-over and the label check below both build on line.file.
    ASSERT_EQ(support::encodeName(line.file.toStdU16String()), file.string());

    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, line.file, 5000); }));
    EXPECT_TRUE(waitFor([&] { return !controller.findChild<QLineEdit*>("lblFile")->text().isEmpty(); }));
    EXPECT_EQ(dialogs.errors, QStringList());
    EXPECT_EQ(controller.findChild<QLineEdit*>("lblFile")->text(), line.file);
    EXPECT_TRUE(controller.findChild<QRadioButton*>("rdoFromFile")->isChecked());

    const auto fifo = folder.path() / "fifo.txt";
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and
    // nobody does here, so the refusal has to come before such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, qPath(fifo), 5000); }));
    EXPECT_TRUE(waitFor([&] { return !dialogs.errors.isEmpty(); }));
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid configuration file."});
    // value(0) yields an empty string if no reason was recorded, so a missing reason fails this
    // check instead of indexing past the end of the list.
    EXPECT_EQ(dialogs.reasons.value(0), "The file cannot be opened: It is a named pipe (FIFO), not a regular file.");
}

}  // namespace
