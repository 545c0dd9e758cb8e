// The plain excitable lattice: rule, torus wrap, counters, random start, files.
#include "excitable/Lattice.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using automata::Grid;
using testing_support::gridOf;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// Builds a lattice ready to step from `grid`. The size is set from the grid before `changeSpace`
// copies the cells in, so both agree on rows and columns. The step count is still 0 on return, so
// a test that evolves once can expect `times()` to be 1.
excitable::Lattice latticeWith(const Grid& grid, int theta1, int theta2) {
    excitable::Lattice lattice;
    lattice.setTheta1(theta1);
    lattice.setTheta2(theta2);
    lattice.setDimensions(grid.columns(), grid.rows());
    lattice.changeSpace(grid);
    return lattice;
}

// With both thresholds at 1, a resting cell is excited by exactly one excited neighbour. The cases
// put the source inside, on an edge and in corners. For row 0, column 2, the row above is row 5,
// so the ring fills columns 1 to 3 of rows 5, 0 and 1 apart from the source.
TEST(Lattice, SingleExcitedCellExcitesItsEightNeighboursAcrossEveryEdge) {
    struct Case { int row, column; std::vector<std::string> after; };
    const Case cases[] = {
        {2, 2, {"00000", "01110", "01210", "01110", "00000", "00000"}},
        {0, 2, {"01210", "01110", "00000", "00000", "00000", "01110"}},
        {3, 4, {"00000", "00000", "10011", "10012", "10011", "00000"}},
        {0, 0, {"21001", "11001", "00000", "00000", "00000", "11001"}},
        {5, 4, {"10011", "00000", "00000", "00000", "10011", "10012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "excited cell at " << c.row << "," << c.column);
        // `Grid` takes columns first but is indexed row first. The sides differ, 5 columns by 6
        // rows, so an exchange of the two would show in the expected rows.
        Grid start(5, 6);
        start[c.row][c.column] = 1;
        excitable::Lattice lattice = latticeWith(start, 1, 1);
        lattice.evolution();
        EXPECT_EQ(rowsOf(lattice.evolutionSpace()), c.after);
        // The eight neighbours became excited and the source refractory, which leaves 30 - 9 = 21
        // of the cells at rest.
        EXPECT_EQ(lattice.counterExcited(), 8);
        EXPECT_EQ(lattice.counterRefractory(), 1);
        EXPECT_EQ(lattice.counterRest(), 30 - 9);
        // The source now has eight excited neighbours, yet a refractory cell goes to rest whatever
        // surrounds it.
        lattice.evolution();
        EXPECT_EQ(lattice.evolutionSpace()[c.row][c.column], 0);
        EXPECT_EQ(lattice.times(), 2);
    }
}

TEST(Lattice, RestingCellFollowsTheThresholdsInclusive) {
    // On a 3×3 torus the eight other cells are exactly the centre's neighbours.
    struct Case { int theta1, theta2, excitedNeighbours; int next; };
    // Both ends of the range belong to it: with 2..4, counts of 2 and 4 excite while 1 and 5 do
    // not. The last cases go outside what eight neighbours can give: 9 is never reached, and a
    // count of 0 already lies above -1.
    const Case cases[] = {
        {2, 4, 1, 0}, {2, 4, 2, 1}, {2, 4, 4, 1}, {2, 4, 5, 0},
        {0, 8, 0, 1},  // theta1 0 excites a cell with no excited neighbour
        {0, 0, 0, 1}, {0, 0, 1, 0},
        {5, 3, 4, 0},  // theta1 above theta2 excites nothing
        {8, 8, 8, 1}, {9, 12, 8, 0}, {-3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.theta1 << ".." << c.theta2 << " n=" << c.excitedNeighbours);
        Grid grid(3, 3);
        int placed = 0;
        // The first `excitedNeighbours` cells in row order get state 1 and the others 2, so that a
        // refractory cell counted by mistake would change the result. For 2, cells (0,0) and (0,1)
        // are excited and six are refractory. The centre is skipped without advancing `placed` and
        // keeps the 0 of a new grid.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                if (!(r == 1 && col == 1)) grid[r][col] = placed++ < c.excitedNeighbours ? 1 : 2;
        excitable::Lattice lattice = latticeWith(grid, c.theta1, c.theta2);
        lattice.evolution();
        EXPECT_EQ(lattice.evolutionSpace()[1][1], c.next);
    }
}

// If refractory cells counted, the centre would see 8, which lies within 1..8, and become excited.
// It sees 0 and stays at rest while its neighbours recover.
TEST(Lattice, RefractoryNeighboursDoNotCountAndRefractoryCellsRest) {
    excitable::Lattice lattice = latticeWith(gridOf({"222", "202", "222"}), 1, 8);
    lattice.evolution();
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (std::vector<std::string>{"000", "000", "000"}));
    EXPECT_EQ(lattice.counterRest(), 9);
}

TEST(Lattice, OnTwoRowsTheOtherRowCountsTwice) {
    // Thresholds of 2..2 tell a cell that sees the source twice from one that sees it once. Column
    // 3 is two columns away from it in both directions round the torus, so it sees nothing and
    // stays 0.
    excitable::Lattice lattice = latticeWith(gridOf({"0100", "0000"}), 2, 2);
    lattice.evolution();
    // Below and diagonally below see the excited cell as the row above and the row below;
    // its row neighbours see it once.
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (std::vector<std::string>{"0200", "1110"}));
}

// On this 3×3 torus each resting cell neighbours both odd-looking codes. It counts the 3 as one
// excited neighbour and the 4 as none, so its count is 1 and it becomes excited. Had the 4 counted
// too, the sum of 2 would miss the range 1..1.
TEST(Lattice, OddCodesCountAsExcitedAndCellsOutsideTheStatesRest) {
    Grid grid = gridOf({"000", "000", "000"});
    grid[0][0] = 3;
    grid[2][2] = 4;
    excitable::Lattice lattice = latticeWith(grid, 1, 1);
    lattice.evolution();
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (std::vector<std::string>{"011", "111", "110"}));
    // The counters describe the new grid, so the two cells that held codes outside the states are
    // included again once they rest.
    EXPECT_EQ(lattice.counterRest() + lattice.counterExcited() + lattice.counterRefractory(), 9);
}

TEST(Lattice, RandomStartTakesOneDrawPerCellRowByRow) {
    const int seed = 12345;
    std::srand(seed);
    std::vector<double> draws;
    // The expected draws are taken first, one for each of the 28 cells. Dividing by 2 to the power
    // 31 keeps them below 1 where `RAND_MAX` is one less than that.
    for (int i = 0; i < 7 * 4; ++i) draws.push_back(std::rand() / 2147483648.0);

    // Seeding again replays the same sequence for the lattice. Any extra call to `rand` between
    // here and the random start would shift the cells against `draws`.
    std::srand(seed);
    excitable::Lattice lattice;
    lattice.setDimensions(7, 4);
    // A step count other than 0 makes the reset by the random start visible at the end.
    lattice.setTimes(9);
    lattice.setRandomCondition(0.3, 0.5, 0.9);  // the third density is not consulted
    int counts[3] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 7; ++c) {
            const double draw = draws[static_cast<std::size_t>(r * 7 + c)];
            // The densities act as cumulative limits, each inclusive: a draw of 0.25 rests, 0.75
            // lies between 0.3 and 0.8 and excites, and 0.85 makes the cell refractory.
            const int expected = draw <= 0.3 ? 0 : (draw <= 0.3 + 0.5 ? 1 : 2);
            EXPECT_EQ(lattice.evolutionSpace()[r][c], expected) << r << "," << c;
            ++counts[expected];
        }
    }
    EXPECT_EQ(lattice.counterRest(), counts[0]);
    EXPECT_EQ(lattice.counterExcited(), counts[1]);
    EXPECT_EQ(lattice.counterRefractory(), counts[2]);
    EXPECT_EQ(lattice.times(), 0);
}

TEST(Lattice, RandomStartAtTheExtremeDensities) {
    excitable::Lattice lattice;
    lattice.setDimensions(40, 30);
    // No draw exceeds 1.0, so all 40 * 30 cells fall under the first limit.
    lattice.setRandomCondition(1.0, 0.0, 0.0);
    EXPECT_EQ(lattice.counterRest(), 1200);
    lattice.setRandomCondition(0.0, 1.0, 0.0);
    // Only a draw of exactly 0 could leave a cell at rest.
    EXPECT_LE(lattice.counterRest(), 1);
    EXPECT_EQ(lattice.counterRest() + lattice.counterExcited(), 1200);
    EXPECT_EQ(lattice.counterRefractory(), 0);
}

TEST(Lattice, ClearRestsEveryCellAndKeepsTheStepCount) {
    excitable::Lattice lattice;
    lattice.setDimensions(10, 5);
    lattice.setRandomCondition(0.2, 0.4, 0.4);
    lattice.evolution();
    lattice.evolution();
    lattice.clear();
    EXPECT_EQ(lattice.counterRest(), 50);
    EXPECT_EQ(lattice.counterExcited(), 0);
    EXPECT_EQ(lattice.counterRefractory(), 0);
    EXPECT_EQ(lattice.times(), 2);
    // A new `Grid` holds only zeros, so this compares the cells themselves and not just the
    // counters.
    EXPECT_EQ(lattice.evolutionSpace(), Grid(10, 5));
}

TEST(Lattice, StepsCountAndCountersAlwaysCoverTheGrid) {
    excitable::Lattice lattice;
    lattice.setTheta1(1);
    lattice.setTheta2(3);
    lattice.setDimensions(17, 11);
    lattice.setRandomCondition(0.5, 0.3, 0.2);
    for (int step = 1; step <= 5; ++step) {
        lattice.evolution();
        EXPECT_EQ(lattice.times(), step);
        // The sum stays at 187 on each step because the counters start afresh. Counters that
        // carried over would give 374 after the second step.
        EXPECT_EQ(lattice.counterRest() + lattice.counterExcited() + lattice.counterRefractory(), 17 * 11);
    }
}

TEST(Lattice, ChangeSpaceCopiesCellsAndKeepsCountersAndStepCount) {
    excitable::Lattice lattice;
    lattice.setDimensions(3, 2);
    lattice.clear();
    lattice.setTimes(4);
    lattice.changeSpace(gridOf({"120", "012"}));
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (std::vector<std::string>{"120", "012"}));
    // The new grid has only two resting cells. The 6 is still the count left by `clear`, since
    // `changeSpace` does not recount.
    EXPECT_EQ(lattice.counterRest(), 6);
    EXPECT_EQ(lattice.times(), 4);
}

TEST(Lattice, SetDimensionsTracesRowsFirstAndKeepsThresholds) {
    excitable::Lattice lattice;
    lattice.setTheta1(2);
    const std::string trace = traceOf([&] { lattice.setDimensions(8, 3); });
    // The arguments are columns then rows, but the trace and the file header give rows first.
    // `getRing` returns the columns and `getLines` the rows.
    EXPECT_EQ(trace, "Poniendo dim 3x8\n");
    EXPECT_EQ(lattice.getRing(), 8);
    EXPECT_EQ(lattice.getLines(), 3);
    EXPECT_EQ(lattice.theta1(), 2);
}

TEST(Lattice, SaveThenLoadGivesBackSizeAndGrid) {
    ScratchFolder folder;
    excitable::Lattice saved;
    saved.setDimensions(5, 3);
    saved.setRandomCondition(0.4, 0.3, 0.3);
    saved.evolution();
    ASSERT_TRUE(saved.save(folder.path() / "plain.txt"));
    EXPECT_EQ(folder.read("plain.txt").substr(0, 7), "Q7\n3 5\n");
    // One line for the kind, one for the size and one for each of the three rows.
    EXPECT_EQ(testing_support::lineCount(folder.read("plain.txt")), 5);

    excitable::Lattice loaded;
    loaded.setTimes(7);
    const std::string trace = traceOf([&] { ASSERT_TRUE(loaded.loadSpaceFromFile(folder.path() / "plain.txt")); });
    EXPECT_EQ(trace, "Poniendo dim 3x5\nDimensiones 3 x 5\n");
    EXPECT_EQ(loaded.evolutionSpace(), saved.evolutionSpace());
    EXPECT_EQ(loaded.times(), 0);
    // Unlike `changeSpace`, a load counts the states of the grid it brings in, so the counters
    // match those the saved lattice got from its step.
    EXPECT_EQ(loaded.counterRest(), saved.counterRest());
    EXPECT_EQ(loaded.counterExcited(), saved.counterExcited());
    EXPECT_EQ(loaded.counterRefractory(), saved.counterRefractory());
}

TEST(Lattice, FailedLoadLeavesTheLatticeAsItWas) {
    ScratchFolder folder;
    const struct { const char* name; std::string content; } files[] = {
        {"truncated.txt", "Q7\n3 3\n012\n01"},
        {"bad-cell.txt", "Q7\n2 2\n01\n03\n"},
        {"memory-kind.txt", "Q7WM\n2 2\n1\n01\n10\n\n11\n00\n"},
        {"life.txt", "LIFELIKE\n2 2\n01\n10\n"},
        {"tiny.txt", "Q7\n1 3\n012\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // A new lattice for each file keeps the failures independent. One step gives it a count of
        // 1, which a load that went through would have reset to 0.
        excitable::Lattice lattice = latticeWith(gridOf({"1200", "0012", "2100"}), 1, 2);
        lattice.evolution();
        const Grid before = lattice.evolutionSpace();
        const int excited = lattice.counterExcited();
        EXPECT_FALSE(lattice.loadSpaceFromFile(folder.write(file.name, file.content)));
        EXPECT_EQ(lattice.evolutionSpace(), before);
        EXPECT_EQ(lattice.times(), 1);
        EXPECT_EQ(lattice.counterExcited(), excited);
    }
    excitable::Lattice lattice = latticeWith(gridOf({"12", "00"}), 1, 2);
    EXPECT_FALSE(lattice.loadSpaceFromFile(folder.path() / "missing.txt"));
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (std::vector<std::string>{"12", "00"}));
}

TEST(LatticeDeathTest, SizesBelowTwoAreRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "preconditions are asserted in builds with assertions";
#else
    excitable::Lattice lattice;
    // The first call asks for one column, the second for no rows. Each runs in a child process, so
    // the abort does not end the test program.
    EXPECT_DEATH(lattice.setDimensions(1, 5), "two rows and two columns");
    EXPECT_DEATH(lattice.setDimensions(5, 0), "two rows and two columns");
#endif
}

}  // namespace
