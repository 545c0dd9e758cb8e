// Every refusal of Start, Load, Save, the RLE import and the animation export leaves the window's
// lattices, counters, picture, histories and the files on disk exactly as they were.
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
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

// Everything a refusal must leave alone.
struct Snapshot {
    // Holds four strings, the plain then the memory lattice of the flat drawer, followed by the
    // same two of the isometric one. Lattices the case never selected are compared too, so a
    // refusal that touches the wrong one is noticed.
    std::vector<std::string> grids;
    std::vector<std::vector<double>> histories;
    std::vector<int> latticeTypes;
    QStringList counters;
    QImage picture;
    QImage plot;
    // Maps file name to whole contents. The map sorts its keys, so the order in which the
    // directory happens to be listed cannot make two snapshots differ.
    std::map<std::string, std::string> files;
};

// A Tolvika window driven through its named controls, with scripted dialogs in place of real ones.
// A case queues the answers in `dialogs`, clicks, and then reads the errors and questions back
// from there.
class RefusalWindow {
public:
    // The 1440 by 900 size is the screen the window believes it has; the case with the 1600 pixel
    // wide file depends on it. Output traced while the windows open is captured by traceOf and
    // dropped.
    RefusalWindow() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        traceOf([&] { testing_support::showTestWindows(controller); });
    }

    // Returns null when the controller has no such descendant. click() checks for that, whereas
    // the callers of field() use the result directly, so a renamed field has to be renamed in the
    // cases as well.
    QAbstractButton* button(const char* name) { return controller.findChild<QAbstractButton*>(QString::fromLatin1(name)); }
    QLineEdit* field(const char* name) { return controller.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void click(const char* name) {
        QAbstractButton* found = button(name);
        // A fatal assertion leaves only this function, so after a wrong name the calling case
        // carries on and usually fails again at a later check.
        ASSERT_NE(found, nullptr) << name;
        // QAbstractButton::click() does nothing on a disabled button. A refusal therefore needs
        // its button enabled; with a disabled one no error would be recorded and the count check
        // in the test would fail.
        traceOf([&] { found->click(); });
    }

    // Reads the window and the folder without clicking anything, so taking a snapshot does not
    // disturb what the second one is compared with.
    Snapshot snapshot(const ScratchFolder& folder) const {
        Snapshot s;
        // The casts give both pointers one common type, which the braced list of a range-for
        // needs.
        for (const simulation::LifeSimulation* drawer : {static_cast<const simulation::LifeSimulation*>(&controller.flatSimulation()), static_cast<const simulation::LifeSimulation*>(&controller.isometricSimulation())}) {
            for (int type : {0, 1}) {
                const automata::Grid& grid =
                    type == 0 ? drawer->plainLattice().evolutionSpace() : drawer->memoryLattice().evolutionSpace();
                s.grids.emplace_back(grid.cells().begin(), grid.cells().end());
                // The cells alone do not tell the shape: six equal cells could be 2x3 or 3x2.
                // Appending columns and rows makes a reshaped grid compare unequal.
                s.grids.back() += std::to_string(grid.columns()) + "x" + std::to_string(grid.rows());
            }
            s.histories.push_back(drawer->history(0));
            s.latticeTypes.push_back(drawer->latticeType());
        }
        for (const char* name : {"txtCounterDeath", "txtCounterAlive", "txtCounterTimes", "lblAverage", "lblVariance"})
            s.counters << controller.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        s.picture = controller.latticeView()->image();
        s.plot = controller.findChild<window::ImageView*>(QStringLiteral("imgViewPlot"))->image();
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            s.files[entry.path().filename().string()] = ScratchFolder::readFile(entry.path());
        return s;
    }

    // Must stay declared before the controller, which is constructed with it: members are built in
    // this order and destroyed in reverse, so the dialogs outlive the window.
    FakeDialogs dialogs;
    tolvika::Controller controller;
};

// One row of the table below. Rows are filled in by position, so a new field belongs at the end
// with a default, as `then` has, or every row must change.
struct Refusal {
    const char* what;
    bool started;                                  // whether a lattice runs before the case
    // Runs before the first snapshot, so whatever it changes counts as the state to be kept. May
    // be null.
    std::function<void(RefusalWindow&, const ScratchFolder&)> prepare;
    // Runs between the two snapshots and must raise exactly one error. Unlike the other two
    // callbacks it is called without a null check, so each row has to supply it.
    std::function<void(RefusalWindow&, const ScratchFolder&)> refused;
    const char* message;                           // part of the message shown
    const char* reason;                            // part of the reason given with it; "" for none
    std::function<void(RefusalWindow&, const ScratchFolder&)> then = nullptr;  // more checks afterwards
};

// Each case gets its own folder and window, so no lattice, queued answer or file carries over from
// one row to the next.
TEST(Refusals, LeaveLatticesCountersPicturesHistoriesAndFilesAsTheyWere) {
    // Selects the file condition, queues the file as the answer of the open dialog and loads it.
    // With junk.txt the load itself is refused, which is the refusal under test in one case and
    // mere preparation in another.
    const auto fromFile = [](RefusalWindow& w, const ScratchFolder& folder, const char* name) {
        w.click("rdoFromFile");
        w.dialogs.openPaths = {qPath(folder.path() / name)};
        w.click("btnLoad");
    };
    const Refusal cases[] = {
        {"Start from a file that changed since it was chosen", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) {
             fromFile(w, folder, "plain.txt");
             // The file is valid when loaded and broken afterwards, so only a Start that reads it
             // again can find the fault. The first grid line is now "0x", hence row 1, column 2 in
             // the expected reason.
             folder.write("plain.txt", "LIFELIKE\n2 2\n0x\n00\n");
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "Invalid configuration file.",
         "Row 1 of the grid, column 2 holds the character 'x'"},
        {"Start after an invalid file was chosen", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "junk.txt"); },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "Invalid configuration file.",
         "the last one chosen was refused"},
        {"Start from a memory file on the plain medium", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "memory.txt"); },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "doesn't match",
         "holds a lattice with memory"},
        {"Start from a memory file of another depth", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) {
             // Choosing the memory medium first gets past the plain-against-memory mismatch of the
             // case above, leaving the depth as the thing that differs. The case never sets tau,
             // so the 3 in the reason is the window's own starting value.
             w.click("rdoWithMemory");
             fromFile(w, folder, "memory.txt");
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "doesn't match",
         "remembers 2 states; tau is set to 3"},
        {"Start from a file wider than the screen", true,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "wide.txt"); },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "too long for screen size",
         "1600 pixels wide"},
        {"Random start in a view too small for two cells", true,
         [](RefusalWindow& w, const ScratchFolder&) {
             w.controller.latticeWindow()->resize(6, 6);
             // Applies the layout at once instead of waiting for the event loop, so the view
             // already has its small size when Start is clicked.
             w.controller.latticeWindow()->layout()->activate();
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "cannot be simulated", ""},
        {"Isometric start one cell wide", true,
         [](RefusalWindow& w, const ScratchFolder&) {
             w.click("chkBoxEnable3D");
             w.field("txtWidth")->setText("1");
             w.field("txtHeight")->setText("30");
         },
         [](RefusalWindow& w, const ScratchFolder&) { w.click("btnStart"); }, "cannot be simulated", "",
         // A refused Start still records the 3D choice: Save now addresses the isometric drawer,
         // which has no lattice yet.
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.savePaths = {qPath(folder.path() / "isometric.txt")};
             w.click("btnSave");
             // The error of the refused Start is still first in the list, so the one from Save is
             // at the back.
             EXPECT_TRUE(w.dialogs.errors.back().contains("no lattice to save")) << w.dialogs.errors.back().toStdString();
         }},
        {"Load of a file no lattice can take", true, nullptr,
         [&](RefusalWindow& w, const ScratchFolder& folder) { fromFile(w, folder, "junk.txt"); },
         "Invalid configuration file.", "The size line does not hold two whole numbers"},
        {"Save before any Start", false, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             // This file already exists in the folder, so a save that went through would also show
             // up as changed contents in the snapshot.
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
             w.click("chkBoxEnable3D");
             w.field("txtWidth")->setText("20");
             w.field("txtHeight")->setText("20");
             // Gives the isometric drawer a lattice of its own, so that the import is refused for
             // the view and not for a missing lattice.
             w.click("btnStart");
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
        {"Import of a pattern under a rule outside the Life-like family", true, nullptr,
         [](RefusalWindow& w, const ScratchFolder& folder) {
             w.dialogs.importPaths = {qPath(folder.path() / "generations.rle")};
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
             // The target folder is never created, so the file cannot be opened. That has to come
             // out before the first of the three steps, because stepping would alter the grids and
             // counters being compared.
             w.dialogs.exportPaths = {qPath(folder.path() / "gone" / "steps.gif")};
             w.click("btnExportAnimation");
             EXPECT_TRUE(w.dialogs.progressSteps.empty()) << "stepped before the file was made";
         },
         "could not be written", "No such file or directory"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.write("plain.txt", "LIFELIKE\n3 4\n0110\n1001\n0110\n");
        folder.write("memory.txt", "LIFELIKEWM\n2 3\n2\n010\n001\n\n110\n000\n\n101\n011\n");
        // Two rows of 400 cells. The 1600 pixels in the expected reason come to 4 pixels a cell,
        // more than the 1440 of the screen given to the controller.
        folder.write("wide.txt", "LIFELIKE\n2 400\n" + std::string(400, '0') + "\n" + std::string(400, '1') + "\n");
        folder.write("junk.txt", "LIFELIKE\nseven rows\n");
        folder.write("glider.rle", "x = 3, y = 3\nbob$2bo$3o!\n");
        folder.write("junk.rle", "x = 3, y = 3\nbo7q!\n");
        // A single row of 51 live cells: it is the width that makes it too large for the test
        // window's lattice.
        folder.write("big.rle", "x = 51, y = 1\n51o!\n");
        // The third part of the rule, after B3/S23, is what puts it outside the Life-like family;
        // the pattern itself is small.
        folder.write("generations.rle", "x = 6, y = 2, rule = B3/S23/3\n6o$6b!\n");

        RefusalWindow w;
        if (c.started) {
            // Two steps after the start give the histories, counters and pictures something to
            // lose. Cases that are not started keep a window without any lattice.
            w.click("btnStart");
            w.click("btnStep");
            w.click("btnStep");
        }
        // Calling an empty std::function throws, so the optional callbacks are tested first.
        if (c.prepare) c.prepare(w, folder);
        // Preparation may raise errors of its own, as loading junk.txt does; without clearing them
        // the count of one below would be wrong.
        w.dialogs.errors.clear();
        w.dialogs.reasons.clear();
        const Snapshot before = w.snapshot(folder);
        c.refused(w, folder);
        // Has to be fatal because front() is read next, and an empty list has no front. It ends
        // the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(w.dialogs.errors.size(), 1);
        EXPECT_TRUE(w.dialogs.errors.front().contains(QString::fromLatin1(c.message)))
            << w.dialogs.errors.front().toStdString();
        const QString reason = w.dialogs.reasons.front();
        // An empty expected reason is a check too: the dialog must then have given no reason at
        // all.
        if (*c.reason)
            EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        const Snapshot after = w.snapshot(folder);
        EXPECT_EQ(after.grids, before.grids);
        EXPECT_EQ(after.histories, before.histories);
        EXPECT_EQ(after.latticeTypes, before.latticeTypes);
        EXPECT_EQ(after.counters, before.counters);
        // Compares the contents of the images, so a picture redrawn with identical pixels still
        // passes.
        EXPECT_TRUE(after.picture == before.picture) << "the picture changed";
        EXPECT_TRUE(after.plot == before.plot) << "the plot changed";
        // Catches a file that was added, removed or rewritten, including a partly written export
        // left behind in the folder.
        EXPECT_EQ(after.files, before.files);
        // Comes last because it may click further and change the window, as the isometric case
        // does with Save.
        if (c.then) c.then(w, folder);
    }
}

}  // namespace
