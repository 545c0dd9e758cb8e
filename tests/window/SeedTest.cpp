// Random starts from a typed seed: the same cells as the sweep's row with that seed, Same start,
// and the start written into exported files.
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "sweep/SweepPlan.h"
#include "sweep/SweepRunner.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>

#include <string>

using automata::Grid;
using testing_support::qPath;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

template <class Controller>
class Seeded : public testing_support::WindowTest<Controller> {
protected:
    using Base = testing_support::WindowTest<Controller>;
    using Base::click;
    using Base::control;
    using Base::controller;
    using Base::dialogs;
    using Base::type;

    // The active drawer's cells: the isometric one's once 3D was chosen.
    Grid grid() {
        const QRegularExpression threeD(QStringLiteral("^chk[bB]oxEnable3D$"));
        if (controller.template findChildren<QCheckBox*>(threeD).value(0)->isChecked())
            return controller.isometricSimulation().active().evolutionSpace();
        return controller.flatSimulation().active().evolutionSpace();
    }

    // The sweep's cells for one start of `plan` whose seed is `seed`.
    static Grid sweepStart(sweep::SweepPlan plan, unsigned seed) {
        plan.seedBase = seed;
        const sweep::RunSetup run = sweep::runAt(plan, 0);
        EXPECT_EQ(run.seed, seed);
        std::optional<Grid> cells;
        traceOf([&] { cells = sweep::startingCells(plan, run); });
        return cells ? *cells : Grid();
    }

    ScratchFolder folder;
};

using QuendraSeeds = Seeded<quendra::Controller>;
using TolvikaSeeds = Seeded<tolvika::Controller>;

sweep::SweepPlan quendraPlan(sweep::Medium medium, int columns, int rows) {
    sweep::SweepPlan plan;
    plan.simulator = sweep::Simulator::Quendra;
    plan.medium = medium;
    plan.columns = columns;
    plan.rows = rows;
    plan.thresholds = {{2, 2}};
    plan.densities = {{0.5, 0.3, 0.2}};
    if (medium == sweep::Medium::Memory) {
        plan.taus = {4};
        plan.functionTypes = {1};
    }
    return plan;
}

TEST_F(QuendraSeeds, ATypedSeedGivesTheSweepsCellsFlatAndIsometric) {
    // Flat and plain: the lattice fills the view, 50 x 40 cells here.
    type("txtSeed", "17");
    click("btnRandom");
    const Grid flat = grid();
    ASSERT_EQ(flat.columns(), 50);
    EXPECT_EQ(flat, sweepStart(quendraPlan(sweep::Medium::Plain, 50, 40), 17));
    // The seed stays: Start again gives the same cells, and another seed others.
    click("btnRandom");
    EXPECT_EQ(grid(), flat);
    type("txtSeed", "18");
    click("btnRandom");
    EXPECT_NE(grid(), flat);
    EXPECT_EQ(grid(), sweepStart(quendraPlan(sweep::Medium::Plain, 50, 40), 18));

    // Isometric with memory, at the size typed, and a seed as large as a seed can be.
    click("rdoWithMemory");
    control<QSlider>("sliderTau")->setValue(4);
    control<QComboBox>("popupFType")->setCurrentIndex(1);
    click("chkboxEnable3D");
    type("txtWidth", "23");
    type("txtHeight", "19");
    type("txtSeed", "4294967295");
    click("btnRandom");
    ASSERT_EQ(grid().columns(), 23);
    EXPECT_EQ(grid(), sweepStart(quendraPlan(sweep::Medium::Memory, 23, 19), 4294967295u));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(TolvikaSeeds, ATypedSeedGivesTheSweepsCellsWithMemory) {
    click("rdoWithMemory");
    control<QSlider>("sliderTau")->setValue(3);
    type("txtSeed", "5");
    click("btnStart");
    sweep::SweepPlan plan;
    plan.simulator = sweep::Simulator::Tolvika;
    plan.medium = sweep::Medium::Memory;
    plan.columns = 50;
    plan.rows = 40;
    plan.rules = {{"3", "23"}};
    plan.taus = {3};
    plan.functionTypes = {0};
    plan.densities = {{0.5, 0.5}};
    ASSERT_EQ(grid().columns(), 50);
    EXPECT_EQ(grid(), sweepStart(plan, 5));
}

TEST_F(QuendraSeeds, SameStartRepeatsOnlyAStartThatCanBeRepeated) {
    auto* same = control<QAbstractButton>("btnSameStart");
    EXPECT_FALSE(same->isEnabled()) << "nothing was started yet";
    // Without a seed the start draws on from the launch's sequence: two starts differ, and
    // neither can be repeated.
    click("btnRandom");
    const Grid first = grid();
    click("btnRandom");
    EXPECT_NE(grid(), first);
    EXPECT_FALSE(same->isEnabled());

    type("txtSeed", "99");
    click("btnRandom");
    const Grid seeded = grid();
    ASSERT_TRUE(same->isEnabled());
    click("btnClear");
    // Same start takes the last start's seed back into the field, whatever was typed since.
    type("txtSeed", "");
    click("btnSameStart");
    EXPECT_EQ(grid(), seeded);
    EXPECT_EQ(control<QLineEdit>("txtSeed")->text(), QStringLiteral("99"));
}

TEST_F(QuendraSeeds, ASeedThatIsNoSeedIsRefusedBeforeAnythingStarts) {
    for (const char* text : {"0", "-3", "12a", "4294967296", "1.5", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        const qsizetype before = dialogs.errors.size();
        type("txtSeed", QString::fromLatin1(text));
        click("btnRandom");
        ASSERT_EQ(dialogs.errors.size(), before + 1);
        EXPECT_TRUE(dialogs.errors.back().contains(QStringLiteral("from 1 to 4294967295")))
            << dialogs.errors.back().toStdString();
        EXPECT_EQ(grid().size(), 0u) << "no lattice was started";
    }
    // Spaces around a seed are no error.
    type("txtSeed", " 7 ");
    click("btnRandom");
    EXPECT_EQ(grid(), sweepStart(quendraPlan(sweep::Medium::Plain, 50, 40), 7));
}

TEST_F(TolvikaSeeds, ExportedFilesSayHowTheLatticeStarted) {
    type("txtSeed", "31");
    click("btnStart");
    dialogs.exportPaths = {qPath(folder.path() / "h.csv"), qPath(folder.path() / "p.rle")};
    click("btnExportHistory");
    click("btnExportRle");
    const std::string header = "start: random, seed 31\n";
    const std::string settings =
        "settings: 50 x 40 cells, without memory, rule B3/S23, densities death 0.5000 alive 0.5000\n";
    const std::string csv = folder.read("h.csv");
    const std::string rle = folder.read("p.rle");
    EXPECT_EQ(csv.rfind("# " + header + "# " + settings + "step,alive\n", 0), 0u) << csv;
    EXPECT_EQ(rle.rfind("#C " + header + "#C " + settings + "x = 50, y = 40, rule = B3/S23", 0), 0u) << rle;
}

}  // namespace
