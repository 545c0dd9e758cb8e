// Every refusal of Start, Load, Save, the RLE import and the animation export leaves the window's
// lattices, counters, picture, histories and the files on disk exactly as they were.
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>

using testing_support::qPath;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// What the two windows' refusals differ in: the counters they show and what their files and
// patterns are written in.
template <class Controller>
struct RefusalWords;
template <>
struct RefusalWords<quendra::Controller> {
    static constexpr const char* counters[] = {"txtCounterRest", "txtCounterExcited", "txtCounterRefractory",
                                               "txtTimes"};
    static constexpr const char* plain = "Q7";
    static constexpr const char* memory = "Q7WM";
    // Cells of all three states.
    static constexpr const char* plainCells = "0120\n1002\n0210\n";
    static constexpr const char* memoryCells = "010\n002\n\n120\n000\n\n201\n012\n";
    // Life's rule: two states, where the medium has three.
    static constexpr const char* foreignRule = "B3/S23";
};
template <>
struct RefusalWords<tolvika::Controller> {
    static constexpr const char* counters[] = {"txtCounterDeath", "txtCounterAlive", "txtCounterTimes", "lblAverage",
                                               "lblVariance"};
    static constexpr const char* plain = "LIFELIKE";
    static constexpr const char* memory = "LIFELIKEWM";
    static constexpr const char* plainCells = "0110\n1001\n0110\n";
    static constexpr const char* memoryCells = "010\n001\n\n110\n000\n\n101\n011\n";
    // A Generations rule of three states, where a Life-like cell has two.
    static constexpr const char* foreignRule = "B3/S23/3";
};

// Everything a refusal must leave alone.
struct Snapshot {
    std::vector<std::string> grids;
    std::vector<std::vector<double>> histories;
    std::vector<int> latticeTypes;
    QStringList counters;
    QImage picture;
    QImage plot;
    std::map<std::string, std::string> files;
};

template <class Controller>
class RefusalWindow {
public:
    using Names = testing_support::WindowNames<Controller>;

    RefusalWindow() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        traceOf([&] { testing_support::showTestWindows(controller); });
    }

    QAbstractButton* button(const char* name) {
        return controller.template findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) { return controller.template findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void click(const char* name) {
        QAbstractButton* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        traceOf([&] { found->click(); });
    }

    Snapshot snapshot(const ScratchFolder& folder) const {
        using Sim = typename Controller::Sim;
        Snapshot s;
        for (const Sim* drawer : {&controller.flatSimulation(), &controller.isometricSimulation()}) {
            for (int type : {0, 1}) {
                const automata::Grid& grid =
                    type == 0 ? drawer->plainLattice().evolutionSpace() : drawer->memoryLattice().evolutionSpace();
                s.grids.emplace_back(grid.cells().begin(), grid.cells().end());
                s.grids.back() += std::to_string(grid.columns()) + "x" + std::to_string(grid.rows());
            }
            for (std::size_t k = 0; k < Sim::kLists; ++k) s.histories.push_back(drawer->history(k));
            s.latticeTypes.push_back(drawer->latticeType());
        }
        for (const char* name : RefusalWords<Controller>::counters) {
            const QLineEdit* counter = controller.template findChild<QLineEdit*>(QString::fromLatin1(name));
            EXPECT_NE(counter, nullptr) << name;
            if (counter) s.counters << counter->text();
        }
        s.picture = controller.latticeView()->image();
        s.plot = controller.template findChild<window::ImageView*>(QString::fromLatin1(Names::plot))->image();
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            s.files[entry.path().filename().string()] = ScratchFolder::readFile(entry.path());
        return s;
    }

    FakeDialogs dialogs;
    Controller controller;
};

template <class Controller>
struct Refusal {
    using Window = RefusalWindow<Controller>;
    const char* what;
    bool started;                                  // whether a lattice runs before the case
    std::function<void(Window&, const ScratchFolder&)> prepare;
    std::function<void(Window&, const ScratchFolder&)> refused;
    const char* message;                           // part of the message shown
    const char* reason;                            // part of the reason given with it; "" for none
    std::function<void(Window&, const ScratchFolder&)> then = nullptr;  // more checks afterwards
};

template <class Controller>
class Refusals : public testing::Test {};
using Windows = testing::Types<quendra::Controller, tolvika::Controller>;
TYPED_TEST_SUITE(Refusals, Windows);

TYPED_TEST(Refusals, LeaveLatticesCountersPicturesHistoriesAndFilesAsTheyWere) {
    using RefusalWindow = RefusalWindow<TypeParam>;
    using Names = typename RefusalWindow::Names;
    using Words = RefusalWords<TypeParam>;
    const std::string plain = Words::plain;
    const std::string memory = Words::memory;
    const auto fromFile = [](RefusalWindow& w, const ScratchFolder& folder, const char* name) {
        w.click("rdoFromFile");
        w.dialogs.openPaths = {qPath(folder.path() / name)};
        w.click("btnLoad");
    };
    const Refusal<TypeParam> cases[] = {
        {"Start from a file that changed since it was chosen", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) {
             fromFile(w, folder, "plain.txt");
             folder.write("plain.txt", plain + "\n2 2\n0x\n00\n");
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "Invalid configuration file.",
         "Row 1 of the grid, column 2 holds the character 'x'"},
        {"Start after an invalid file was chosen", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "junk.txt"); },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "Invalid configuration file.",
         "the last one chosen was refused"},
        {"Start from a memory file on the plain medium", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "memory.txt"); },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "doesn't match",
         "holds a lattice with memory"},
        {"Start from a memory file of another depth", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) {
             w.click("rdoWithMemory");
             fromFile(w, folder, "memory.txt");
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "doesn't match",
         "remembers 2 states; tau is set to 3"},
        {"Start from a file wider than the screen", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "wide.txt"); },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "too long for screen size",
         "1600 pixels wide"},
        {"Random start in a view too small for two cells", true,
         [](RefusalWindow& w, const ScratchFolder&) {
             w.controller.latticeWindow()->resize(6, 6);
             w.controller.latticeWindow()->layout()->activate();
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "cannot be simulated", ""},
        {"Isometric start one cell wide", true,
         [](RefusalWindow& w, const ScratchFolder&) {
             w.click(Names::threeD);
             w.field("txtWidth")->setText("1");
             w.field("txtHeight")->setText("30");
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click(Names::start); }, "cannot be simulated", "",
         // A refused Start still records the 3D choice: Save now addresses the isometric drawer,
         // which has no lattice yet.
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.savePaths = {qPath(folder.path() / "isometric.txt")};
             w.click("btnSave");
             EXPECT_TRUE(w.dialogs.errors.back().contains("no lattice to save")) << w.dialogs.errors.back().toStdString();
         }},
        {"Load of a file no lattice can take", true, nullptr,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "junk.txt"); },
         "Invalid configuration file.", "The size line does not hold two whole numbers"},
        {"Save before any Start", false, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.savePaths = {qPath(folder.path() / "plain.txt")};
             w.click("btnSave");
             EXPECT_EQ(w.dialogs.savePaths.size(), 1u) << "refused only after asking for a name";
         },
         "no lattice to save", ""},
        {"Save into a folder that does not exist", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.savePaths = {qPath(folder.path() / "gone" / "plain.txt")};
             w.click("btnSave");
         },
         "could not be written", "No such file or directory"},
        {"Import before any Start", false, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "glider.rle")};
             w.click("btnImportRle");
         },
         "no lattice", ""},
        {"Import while running", true, [](RefusalWindow& w, const ScratchFolder&) { w.click("btnPlay"); },
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "glider.rle")};
             w.click("btnImportRle");
         },
         "Stop the simulation", ""},
        {"Import on the isometric view", true,
         [](RefusalWindow& w, const ScratchFolder&) {
             w.click(Names::threeD);
             w.field("txtWidth")->setText("20");
             w.field("txtHeight")->setText("20");
             w.click(Names::start);
         },
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "glider.rle")};
             w.click("btnImportRle");
         },
         "flat view", ""},
        {"Import of a pattern file that is gone", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "gone.rle")};
             w.click("btnImportRle");
         },
         "could not be read", "No such file or directory"},
        {"Import of a malformed pattern", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "junk.rle")};
             w.click("btnImportRle");
         },
         "not a pattern", ""},
        {"Import of a pattern larger than the lattice", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "big.rle")};
             w.click("btnImportRle");
         },
         "larger than the lattice", ""},
        {"Import of a pattern under a rule of another automaton", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "foreign.rle")};
             w.click("btnImportRle");
         },
         "rule", ""},
        {"Export animation before any Start", false, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.numbers = {3};
             w.dialogs.exportPaths = {qPath(folder.path() / "steps.gif")};
             w.click("btnExportAnimation");
             EXPECT_TRUE(w.dialogs.numbersAsked.empty()) << "refused only after asking for the steps";
         },
         "no lattice to record", ""},
        {"Export animation after Clear", true, [](RefusalWindow& w, const ScratchFolder&) { w.click("btnClear"); },
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.numbers = {3};
             w.dialogs.exportPaths = {qPath(folder.path() / "steps.gif")};
             w.click("btnExportAnimation");
         },
         "cleared", ""},
        {"Export animation while running", true, [](RefusalWindow& w, const ScratchFolder&) { w.click("btnPlay"); },
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.numbers = {3};
             w.dialogs.exportPaths = {qPath(folder.path() / "steps.gif")};
             w.click("btnExportAnimation");
             EXPECT_TRUE(w.dialogs.numbersAsked.empty()) << "refused only after asking for the steps";
         },
         "Stop the simulation", ""},
        {"Export animation into a folder that does not exist", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.answers = {0};  // the next steps, not the two made already
             w.dialogs.numbers = {3};
             w.dialogs.exportPaths = {qPath(folder.path() / "gone" / "steps.gif")};
             w.click("btnExportAnimation");
             EXPECT_TRUE(w.dialogs.progressSteps.empty()) << "stepped before the file was made";
         },
         "could not be written", "No such file or directory"},
    };
    for (const Refusal<TypeParam>& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.write("plain.txt", plain + "\n3 4\n" + Words::plainCells);
        folder.write("memory.txt", memory + "\n2 3\n2\n" + Words::memoryCells);
        folder.write("wide.txt", plain + "\n2 400\n" + std::string(400, '0') + "\n" + std::string(400, '1') + "\n");
        folder.write("junk.txt", plain + "\nseven rows\n");
        folder.write("glider.rle", "x = 3, y = 3\nbob$2bo$3o!\n");
        folder.write("junk.rle", "x = 3, y = 3\nbo7q!\n");
        folder.write("big.rle", "x = 51, y = 1\n51o!\n");
        folder.write("foreign.rle", std::string("x = 6, y = 2, rule = ") + Words::foreignRule + "\n6o$6b!\n");

        RefusalWindow w;
        if (c.started) {
            w.click(Names::start);
            w.click("btnStep");
            w.click("btnStep");
        }
        if (c.prepare) c.prepare(w, folder);
        w.dialogs.errors.clear();
        w.dialogs.reasons.clear();
        const Snapshot before = w.snapshot(folder);
        c.refused(w, folder);
        ASSERT_EQ(w.dialogs.errors.size(), 1);
        EXPECT_TRUE(w.dialogs.errors.front().contains(QString::fromLatin1(c.message)))
            << w.dialogs.errors.front().toStdString();
        const QString reason = w.dialogs.reasons.front();
        if (*c.reason)
            EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        const Snapshot after = w.snapshot(folder);
        EXPECT_EQ(after.grids, before.grids);
        EXPECT_EQ(after.histories, before.histories);
        EXPECT_EQ(after.latticeTypes, before.latticeTypes);
        EXPECT_EQ(after.counters, before.counters);
        EXPECT_TRUE(after.picture == before.picture) << "the picture changed";
        EXPECT_TRUE(after.plot == before.plot) << "the plot changed";
        EXPECT_EQ(after.files, before.files);
        if (c.then) c.then(w, folder);
    }
}

}  // namespace
