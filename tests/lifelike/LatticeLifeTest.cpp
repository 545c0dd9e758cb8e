// The plain Life-like lattice: rule texts, torus wrap, counters, random start, files.
#include "lifelike/LatticeLife.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using automata::Grid;
using testing_support::gridOf;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

using Rows = std::vector<std::string>;

// Sizes the lattice from the grid before handing the grid over, so the two agree on columns and
// rows. The counters are not brought up to date by changeSpace, so a caller that wants to check
// them has to run a step first.
lifelike::LatticeLife latticeWith(const Rows& rows, std::string_view birth, std::string_view survival) {
    const Grid grid = gridOf(rows);
    lifelike::LatticeLife lattice;
    lattice.setupRule(birth, survival);
    lattice.setDimensions(grid.columns(), grid.rows());
    lattice.changeSpace(grid);
    return lattice;
}

TEST(LatticeLife, RuleTexts) {
    struct Case { const char* birth; const char* survival; int neighbours; bool born, survives; };
    // The two bytes before the last "3" stand in a literal of their own because a hex escape takes
    // every hex digit that follows it, and would swallow the 3. In that row three neighbours give
    // a birth but no survival, since the survival text names only 2.
    const Case cases[] = {
        {"3", "23", 3, true, true}, {"3", "23", 2, false, true}, {"3", "23", 4, false, false},
        {"33", "2323", 3, true, true}, {"33", "2323", 4, false, false},  // repeats change nothing
        {"", "", 3, false, false},
        {"0", "8", 0, true, false}, {"0", "8", 8, false, true},
        {"36", "125", 6, true, false}, {"63", "521", 5, false, true},  // order does not matter
        // Characters other than 0..8 name no count and change nothing else.
        {"3,9x", "2-3 ", 3, true, true}, {"3,9x", "2-3 ", 1, false, false},
        {"9", ":/", 8, false, false}, {"\xc3\xa9" "3", "2\xe2\x82\xac", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.birth << "\" / \"" << c.survival << "\" n=" << c.neighbours);
        lifelike::LatticeLife lattice;
        lattice.setupRule(c.birth, c.survival);
        EXPECT_EQ(lattice.born(c.neighbours), c.born);
        EXPECT_EQ(lattice.survives(c.neighbours), c.survives);
    }
}

TEST(LatticeLife, CharactersOutsideTheDigitsNeverChangeTheStep) {
    const Rows start{"00000", "01100", "01010", "00110", "00000"};
    lifelike::LatticeLife clean = latticeWith(start, "3", "23");
    // Once the other characters are dropped, "9a3;" leaves 3 and " 2,3\xff" leaves 2 and 3, the
    // same rule as the clean lattice. The grids are compared after each step, so a difference
    // shows at the step where it arises.
    lifelike::LatticeLife noisy = latticeWith(start, "9a3;", " 2,3\xff");
    for (int step = 0; step < 4; ++step) {
        clean.evolution();
        noisy.evolution();
        EXPECT_EQ(noisy.evolutionSpace(), clean.evolutionSpace());
    }
}

TEST(LatticeLife, BlinkerOscillatesInTheMiddleAndAcrossTheEdge) {
    struct Case { Rows horizontal, vertical; };
    // The first blinker stays clear of the edges. The second lies on columns 3, 4 and 0, so its
    // centre is column 4 and it crosses the left and right edges. The third lies on row 0 and
    // turns into rows 4, 0 and 1 of column 2, crossing top and bottom.
    const Case cases[] = {
        {{"00000", "00000", "01110", "00000", "00000"}, {"00000", "00100", "00100", "00100", "00000"}},
        {{"00000", "00000", "10011", "00000", "00000"}, {"00000", "00001", "00001", "00001", "00000"}},
        {{"01110", "00000", "00000", "00000", "00000"}, {"00100", "00100", "00000", "00000", "00100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontal[0] + "/" + c.horizontal[2]);
        lifelike::LatticeLife lattice = latticeWith(c.horizontal, "3", "23");
        lattice.evolution();
        EXPECT_EQ(rowsOf(lattice.evolutionSpace()), c.vertical);
        EXPECT_EQ(lattice.counterAlive(), 3);
        EXPECT_EQ(lattice.counterDeath(), 22);
        lattice.evolution();
        EXPECT_EQ(rowsOf(lattice.evolutionSpace()), c.horizontal);
        EXPECT_EQ(lattice.times(), 2);
    }
}

TEST(LatticeLife, BirthWithNoNeighboursAndEmptyRules) {
    // With three rows, the rows above and below the living cell are all the rows there are, and
    // columns 2 and 0 touch its column 3. Only column 1 has no living neighbour, so its three
    // cells are born, while the living cell dies because no survival count is given.
    lifelike::LatticeLife bornFromNothing = latticeWith({"0000", "0000", "0001"}, "0", "");
    bornFromNothing.evolution();
    // Only cells out of reach of the living one have no living neighbour.
    EXPECT_EQ(rowsOf(bornFromNothing.evolutionSpace()), (Rows{"0100", "0100", "0100"}));

    lifelike::LatticeLife empty = latticeWith({"1111", "1011", "0110"}, "", "");
    empty.evolution();
    EXPECT_EQ(empty.counterAlive(), 0);
    EXPECT_EQ(empty.counterDeath(), 12);
}

TEST(LatticeLife, OnTwoColumnsTheOtherColumnCountsTwice) {
    // The cell beside a living one sees it on its left and on its right.
    lifelike::LatticeLife lattice = latticeWith({"10", "00", "00", "00"}, "2", "");
    lattice.evolution();
    // The cells at column 1 in rows 0, 1 and 3 each see the living cell twice and are born under
    // B2; row 3 reaches row 0 over the edge. In column 0, rows 1 and 3 see it once and stay dead.
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (Rows{"01", "01", "00", "01"}));
}

TEST(LatticeLife, RandomStartTakesOneDrawPerCellRowByRow) {
    std::srand(4321);
    std::vector<double> draws;
    for (int i = 0; i < 6 * 5; ++i) draws.push_back(std::rand() / 2147483648.0);

    // The same seed again replays the sequence recorded in draws, so each cell can be checked
    // against its own number. Any extra call to rand() between here and the fill would shift them
    // all.
    std::srand(4321);
    lifelike::LatticeLife lattice;
    lattice.setDimensions(6, 5);
    // A count other than zero, so that the check at the end shows the random start resetting it.
    lattice.setTimes(3);
    lattice.setRandomCondition(0.35, 0.0);  // the alive density is not consulted
    int alive = 0;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 6; ++c) {
            // A draw equal to the dead density still gives a dead cell. The index runs row by row:
            // row 2, column 3 uses draw 2 * 6 + 3 = 15.
            const int expected = draws[static_cast<std::size_t>(r * 6 + c)] <= 0.35 ? 0 : 1;
            EXPECT_EQ(lattice.evolutionSpace()[r][c], expected);
            alive += expected;
        }
    }
    EXPECT_EQ(lattice.counterAlive(), alive);
    EXPECT_EQ(lattice.counterDeath(), 30 - alive);
    EXPECT_EQ(lattice.times(), 0);
}

TEST(LatticeLife, ClearChangeSpaceAndTheStepCount) {
    lifelike::LatticeLife lattice = latticeWith({"0110", "1001", "0110", "0000", "1111", "0000"}, "3", "23");
    for (int step = 0; step < 10; ++step) lattice.evolution();
    EXPECT_EQ(lattice.times(), 10);

    lattice.setupRule("36", "23");  // a new rule keeps the step count
    EXPECT_EQ(lattice.times(), 10);

    lattice.clear();
    // Clearing recounts at once, 6 rows by 4 columns giving 24 dead cells, yet leaves the step
    // count alone. Replacing the grid below does the reverse.
    EXPECT_EQ(lattice.counterDeath(), 24);
    EXPECT_EQ(lattice.counterAlive(), 0);
    EXPECT_EQ(lattice.times(), 10);

    lattice.changeSpace(gridOf({"1000", "0000", "0000", "0000", "0000", "0001"}));
    EXPECT_EQ(lattice.times(), 0);
    EXPECT_EQ(lattice.counterAlive(), 0);  // counters wait for the next step
    lattice.evolution();
    EXPECT_EQ(lattice.counterDeath() + lattice.counterAlive(), 24);
}

TEST(LatticeLife, CodesOutsideTheStatesKeepTheirUpperBits) {
    Grid grid = gridOf({"000", "000", "000"});
    grid[1][1] = 3;  // counts as alive for its neighbours, and is neither born nor survives
    // The lowest bit of 4 is 0, so it is not a living neighbour. On a 3 by 3 torus each cell
    // touches all the others, so the seven zero cells see just the 3 and are born under B1; a
    // second living neighbour would prevent that.
    grid[0][0] = 4;
    lifelike::LatticeLife lattice;
    lattice.setupRule("1", "");
    lattice.setDimensions(3, 3);
    lattice.changeSpace(grid);
    lattice.evolution();
    // Both odd codes come out halved, 3 as 1 and 4 as 2. The 2 is in neither counter, so the
    // counts add up to 8 on a grid of nine cells.
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (Rows{"211", "111", "111"}));
    EXPECT_EQ(lattice.counterAlive(), 8);
    EXPECT_EQ(lattice.counterDeath(), 0);
}

TEST(LatticeLife, SaveThenLoadGivesBackSizeGridAndCounters) {
    ScratchFolder folder;
    std::srand(11);
    lifelike::LatticeLife saved;
    saved.setupRule("3", "23");
    saved.setDimensions(7, 4);
    saved.setRandomCondition(0.6, 0.4);
    saved.evolution();
    ASSERT_TRUE(saved.save(folder.path() / "life.txt"));
    // The file gives rows before columns, the opposite of setDimensions(7, 4).
    EXPECT_EQ(folder.read("life.txt").substr(0, 13), "LIFELIKE\n4 7\n");

    lifelike::LatticeLife loaded;
    loaded.setTimes(5);
    const std::string trace = traceOf([&] { ASSERT_TRUE(loaded.loadSpaceFromFile(folder.path() / "life.txt")); });
    EXPECT_EQ(trace, "Poniendo dim 4x7\nDimensiones 4 x 7\n");
    EXPECT_EQ(loaded.evolutionSpace(), saved.evolutionSpace());
    EXPECT_EQ(loaded.times(), 0);
    // Unlike changeSpace, loading counts the cells itself, so the counters agree without a step.
    EXPECT_EQ(loaded.counterAlive(), saved.counterAlive());
    EXPECT_EQ(loaded.counterDeath(), saved.counterDeath());
}

TEST(LatticeLife, FilesOfTheExcitableMediumAreRefused) {
    ScratchFolder folder;
    lifelike::LatticeLife lattice = latticeWith({"10", "01"}, "3", "23");
    EXPECT_FALSE(lattice.loadSpaceFromFile(folder.write("q7.txt", "Q7\n2 2\n01\n10\n")));
    // The heading is right here, but a cell holds 2, which is not a state of this lattice. The
    // check below shows that neither attempt touched the grid.
    EXPECT_FALSE(lattice.loadSpaceFromFile(folder.write("two.txt", "LIFELIKE\n2 2\n01\n12\n")));
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (Rows{"10", "01"}));
}

}  // namespace
