// The Life-like lattice with memory: the three choice functions, filling and memory phases,
// depth changes and memory files.
#include "lifelike/LatticeLifeWMemory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using automata::Grid;
using testing_support::gridOf;
using testing_support::lineCount;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

using Rows = std::vector<std::string>;

// The reference for the memory tests: one step of the lattice without memory, on a fresh object
// each time. A step with memory should equal this step applied to the grid of chosen states, so
// tests work out that grid and pass it in here.
Grid plainStep(const Grid& grid, std::string_view birth, std::string_view survival) {
    lifelike::LatticeLife lattice;
    lattice.setupRule(birth, survival);
    lattice.setDimensions(grid.columns(), grid.rows());
    lattice.changeSpace(grid);
    lattice.evolution();
    return lattice.evolutionSpace();
}

// The function type is set before the size because setFunctionType does not rebuild the choice
// table; setDimensions and setRandomCondition do. The seed makes each start repeatable, and
// traceOf keeps the table printout out of the test output. The size is fixed at 12 columns by 9
// rows, which the tests below rely on in their loops and file lengths.
lifelike::LatticeLifeWMemory randomMemoryLattice(int tau, int type, unsigned seed) {
    std::srand(seed);
    lifelike::LatticeLifeWMemory memory;
    memory.setupRule("3", "23");
    memory.setFunctionType(type);
    traceOf([&] {
        memory.setDimensions(12, 9, tau);
        memory.setRandomCondition(0.6, 0.4);
    });
    return memory;
}

TEST(LatticeLifeWMemory, ChoiceTable) {
    struct Case { int tau, type, dead, alive, entry; };
    // The entry is the state that replaces the cell, or -1 to keep its current one. Type 0 picks
    // the more frequent state and type 1 the less frequent, both with -1 on a tie. Type 2 looks
    // only at the living count: even gives 1, odd gives 0, so 3 dead and 1 alive give 0. Types 5
    // and -1 name no function and give -1 throughout.
    const Case cases[] = {
        {2, 0, 1, 1, -1}, {3, 0, 1, 2, 1}, {3, 0, 2, 1, 0}, {1, 0, 0, 1, 1}, {1, 0, 1, 0, 0},
        {2, 1, 1, 1, -1}, {3, 1, 1, 2, 0}, {3, 1, 2, 1, 1}, {1, 1, 0, 1, 0}, {1, 1, 1, 0, 1},
        {4, 2, 4, 0, 1}, {4, 2, 3, 1, 0}, {4, 2, 2, 2, 1}, {1, 2, 0, 1, 0}, {2, 2, 1, 1, 0},
        {3, 5, 1, 2, -1}, {3, -1, 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tau " << c.tau << " type " << c.type << " counts " << c.dead << ","
                                        << c.alive);
        lifelike::LatticeLifeWMemory lattice;
        lattice.setFunctionType(c.type);
        traceOf([&] { lattice.setDimensions(3, 3, c.tau); });
        EXPECT_EQ(lattice.memoryFunction(c.dead, c.alive), c.entry);
    }
}

TEST(LatticeLifeWMemory, OperationsThatRebuildTheTable) {
    // Each rebuild prints one heading with this word, so counting the word in a trace counts the
    // rebuilds.
    const auto rebuilds = [](const std::string& trace) {
        int count = 0;
        for (std::size_t at = trace.find("Calculando"); at != std::string::npos; at = trace.find("Calculando", at + 1))
            ++count;
        return count;
    };
    ScratchFolder folder;
    lifelike::LatticeLifeWMemory memory;
    EXPECT_EQ(rebuilds(traceOf([&] { memory.setDimensions(4, 3, 2); })), 1);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.setRandomCondition(0.5, 0.5); })), 1);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.setFunctionType(1); })), 0);  // waits for the next rebuild
    // Two dead and none alive still give 0, the majority answer, because the table predates the
    // change of type. Only after changeTau(2) does the same question give 1, the minority answer.
    EXPECT_EQ(memory.memoryFunction(2, 0), 0);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.changeTau(2); })), 1);
    EXPECT_EQ(memory.memoryFunction(2, 0), 1);
    // A new depth rebuilds twice, while the same depth above rebuilds once. These counts pin down
    // the printed trace, so a change that saves a rebuild will fail here.
    EXPECT_EQ(rebuilds(traceOf([&] { memory.changeTau(3); })), 2);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.evolution(); })), 0);
    ASSERT_TRUE(memory.save(folder.path() / "m.txt"));
    EXPECT_EQ(rebuilds(traceOf([&] { ASSERT_TRUE(memory.loadSpaceFromFile(folder.path() / "m.txt")); })), 2);
}

TEST(LatticeLifeWMemory, TableRebuildTraces) {
    lifelike::LatticeLifeWMemory lattice;
    lattice.setFunctionType(2);
    const std::string trace = traceOf([&] { lattice.setDimensions(4, 4, 2); });
    // Depth 2 gives counts 0 to 2 on each side, hence nine lines, including pairs such as 2 2 that
    // no history of two states can produce. The comparison starts at the heading, whatever
    // setDimensions printed before it, and runs to the end of the trace.
    EXPECT_EQ(trace.substr(trace.find("Calculando")),
              "Calculando funcion de memoria\n0 0 -> 1\n0 1 -> 0\n0 2 -> 1\n1 0 -> 1\n1 1 -> 0\n1 2 -> 1\n"
              "2 0 -> 1\n2 1 -> 0\n2 2 -> 1\n");
}

TEST(LatticeLifeWMemory, DepthOneReplacesEachCellBeforeTheRule) {
    struct Case { int type; bool invert; };
    // With one remembered state there is nothing to fill, and the choice applies from the first
    // step. The majority of one state is that state, so type 0 changes nothing. The minority is
    // the state that did not occur, and type 2 turns one living into 0 and none into 1, so both
    // invert the cell.
    const Case cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        lifelike::LatticeLifeWMemory memory = randomMemoryLattice(1, c.type, 31);
        for (int step = 0; step < 4; ++step) {
            Grid chosen = memory.evolutionSpace();
            if (c.invert)
                for (auto& cell : chosen.cells()) cell = static_cast<automata::Cell>(1 - cell);
            memory.evolution();
            ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plainStep(chosen, "3", "23"))) << "step " << step;
        }
    }
}

TEST(LatticeLifeWMemory, AnUnknownTypeStepsLikeThePlainLattice) {
    lifelike::LatticeLifeWMemory memory = randomMemoryLattice(3, 5, 41);
    Grid plain = memory.evolutionSpace();
    // Six steps at depth 3 cover two filling steps and four memory steps. In the latter the table
    // answers -1 everywhere, which leaves the current state in place.
    for (int step = 0; step < 6; ++step) {
        memory.evolution();
        plain = plainStep(plain, "3", "23");
        ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plain)) << "step " << step;
    }
}

TEST(LatticeLifeWMemory, HistoryFillsForTauMinusOneStepsThenChooses) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const int tau = 3;
        lifelike::LatticeLifeWMemory memory = randomMemoryLattice(tau, type, 51 + static_cast<unsigned>(type));
        // The starting grid is already the first of the tau remembered states, which is why tau -
        // 1 plain steps complete the history.
        std::vector<Grid> history{memory.evolutionSpace()};
        for (int step = 1; step < tau; ++step) {
            memory.evolution();
            ASSERT_EQ(memory.evolutionSpace(), plainStep(history.back(), "3", "23"));
            history.push_back(memory.evolutionSpace());
        }
        // Two rounds of the memory phase, so that the shifted history is used too.
        for (int round = 0; round < 2; ++round) {
            Grid chosen(12, 9);
            for (int r = 0; r < 9; ++r) {
                for (int c = 0; c < 12; ++c) {
                    int alive = 0;
                    for (const Grid& past : history) alive += past[r][c];
                    // Cells are 0 or 1, so their sum over the history is the living count and the
                    // rest of tau is the dead count. A history of 0, 1, 1 asks for
                    // memoryFunction(1, 2).
                    const int entry = memory.memoryFunction(tau - alive, alive);
                    chosen[r][c] = static_cast<automata::Cell>(entry < 0 ? history.back()[r][c] : entry);
                }
            }
            memory.evolution();
            ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plainStep(chosen, "3", "23"))) << "round " << round;
            // The oldest grid leaves before the new one enters, so the history stays tau grids
            // long. What enters is the result of the step, not the chosen grid.
            history.erase(history.begin());
            history.push_back(memory.evolutionSpace());
        }
    }
}

TEST(LatticeLifeWMemory, LeastFrequentOfTwoLivesAndADeathIsDeath) {
    ScratchFolder folder;
    // Every cell died, then lived twice: the less frequent state, death, replaces the living
    // grid, and under B0 with no survival every cell is then born. Had the cells stayed alive
    // they would all have died.
    const auto file = folder.write("h.txt",
                                   "LIFELIKEWM\n3 3\n3\n000\n000\n000\n\n111\n111\n111\n\n111\n111\n111\n\n"
                                   "111\n111\n111\n");
    lifelike::LatticeLifeWMemory memory;
    // Set before loading, since the load rebuilds the table and this type then takes effect.
    memory.setFunctionType(1);
    memory.setupRule("0", "");
    traceOf([&] { ASSERT_TRUE(memory.loadSpaceFromFile(file)); });
    // Loading sets the step count to the depth, so the lattice counts as past its filling phase
    // and the next step chooses from the three loaded layers.
    EXPECT_EQ(memory.times(), 3);
    EXPECT_EQ(memory.memoryFunction(1, 2), 0);
    memory.evolution();
    EXPECT_EQ(rowsOf(memory.evolutionSpace()), (Rows{"111", "111", "111"}));
}

TEST(LatticeLifeWMemory, ChangeTauAlwaysRebuildsTheTable) {
    ScratchFolder folder;
    lifelike::LatticeLifeWMemory memory = randomMemoryLattice(2, 0, 61);
    memory.evolution();
    memory.evolution();
    ASSERT_TRUE(memory.save(folder.path() / "before.txt"));

    memory.setFunctionType(2);
    const std::string same = traceOf([&] { memory.changeTau(2); });
    // Found at position 0, so the same depth prints nothing before the table. The step count and
    // saved history stay as they were.
    EXPECT_EQ(same.find("Calculando funcion de memoria\n"), 0u);
    EXPECT_EQ(memory.times(), 2);
    EXPECT_EQ(memory.memoryFunction(2, 0), 1);  // the new type took effect
    ASSERT_TRUE(memory.save(folder.path() / "same.txt"));
    // The type went from 0 to 2 between the two saves and the files still agree, so the file does
    // not carry the type.
    EXPECT_EQ(folder.read("same.txt"), folder.read("before.txt"));

    traceOf([&] { memory.changeTau(4); });
    EXPECT_EQ(memory.getTau(), 4);
    EXPECT_EQ(memory.times(), 0);
    ASSERT_TRUE(memory.save(folder.path() / "deeper.txt"));
    const std::string deeper = folder.read("deeper.txt");
    std::string grid;
    for (const auto& row : rowsOf(memory.evolutionSpace())) grid += row + "\n";
    std::string zeroLayer;
    for (int r = 0; r < 9; ++r) zeroLayer += "000000000000\n";
    // A new depth starts the history over: the current grid becomes its first layer, the three
    // layers still to be filled are zero, and the count returns to 0. The file lists the layers
    // oldest first, each followed by an empty line, and then the current grid.
    EXPECT_EQ(deeper, "LIFELIKEWM\n9 12\n4\n" + grid + "\n" + zeroLayer + "\n" + zeroLayer + "\n" + zeroLayer + "\n" + grid);
}

TEST(LatticeLifeWMemory, ChangeSpaceRestartsTheCountButKeepsTheHistory) {
    ScratchFolder folder;
    lifelike::LatticeLifeWMemory memory = randomMemoryLattice(2, 0, 71);
    memory.evolution();
    ASSERT_TRUE(memory.save(folder.path() / "a.txt"));
    memory.changeSpace(Grid(12, 9));
    EXPECT_EQ(memory.times(), 0);
    ASSERT_TRUE(memory.save(folder.path() / "b.txt"));
    const std::string a = folder.read("a.txt");
    const std::string b = folder.read("b.txt");
    // The current grid is the end of the file: 9 rows of 12 digits and a line break, 117
    // characters. All before it is heading and history, which must not change when the grid is
    // replaced.
    const std::size_t gridStart = a.size() - 9 * 13;
    EXPECT_EQ(b.substr(0, gridStart), a.substr(0, gridStart));
    std::string zeroGrid;
    for (int r = 0; r < 9; ++r) zeroGrid += "000000000000\n";
    EXPECT_EQ(b.substr(gridStart), zeroGrid);
}

TEST(LatticeLifeWMemory, SaveThenLoadGivesBackDepthHistoryAndGrid) {
    ScratchFolder folder;
    lifelike::LatticeLifeWMemory saved = randomMemoryLattice(3, 0, 81);
    for (int step = 0; step < 4; ++step) saved.evolution();
    ASSERT_TRUE(saved.save(folder.path() / "a.txt"));
    const std::string written = folder.read("a.txt");
    // Three heading lines, three layers of nine rows and an empty line, and nine rows of the
    // current grid: 42 lines.
    EXPECT_EQ(lineCount(written), 3 + 3 * (9 + 1) + 9);

    lifelike::LatticeLifeWMemory loaded;
    loaded.setFunctionType(2);
    traceOf([&] { ASSERT_TRUE(loaded.loadSpaceFromFile(folder.path() / "a.txt")); });
    EXPECT_EQ(loaded.getTau(), 3);
    // The saved lattice had taken four steps, but the loaded count is the depth, 3, not the number
    // of steps taken.
    EXPECT_EQ(loaded.times(), 3);
    EXPECT_EQ(loaded.memoryFunction(3, 0), 1);  // built for the type set before loading
    EXPECT_EQ(loaded.evolutionSpace(), saved.evolutionSpace());
    EXPECT_EQ(loaded.counterAlive(), saved.counterAlive());
    ASSERT_TRUE(loaded.save(folder.path() / "b.txt"));
    EXPECT_EQ(folder.read("b.txt"), written);

    // The two-row, three-column example: every line in its place.
    const std::string example = "LIFELIKEWM\n2 3\n2\n010\n001\n\n110\n000\n\n101\n011\n";
    // This reuses the lattice that held 9 rows by 12 columns at depth 3, so the load must also
    // shrink size and depth. The newest layer differs from the current grid here, and saving has
    // to give both back as they were read.
    traceOf([&] { ASSERT_TRUE(loaded.loadSpaceFromFile(folder.write("ex.txt", example))); });
    EXPECT_EQ(rowsOf(loaded.evolutionSpace()), (Rows{"101", "011"}));
    ASSERT_TRUE(loaded.save(folder.path() / "ex2.txt"));
    EXPECT_EQ(folder.read("ex2.txt"), example);
}

TEST(LatticeLifeWMemory, FailedLoadLeavesEverythingAsItWas) {
    ScratchFolder folder;
    lifelike::LatticeLifeWMemory memory = randomMemoryLattice(2, 0, 91);
    memory.evolution();
    ASSERT_TRUE(memory.save(folder.path() / "before.txt"));
    // Two files have the heading of another lattice, one has a cell of 2 in its first layer, one
    // ends before the depth, and one gives a negative depth. The cell of 2 comes after valid
    // cells, so a loader that wrote as it read would leave traces.
    const struct { const char* name; std::string content; } files[] = {
        {"plain.txt", "LIFELIKE\n2 2\n01\n10\n"},
        {"excitable.txt", "Q7WM\n2 2\n1\n01\n10\n\n11\n00\n"},
        {"two.txt", "LIFELIKEWM\n2 2\n1\n01\n12\n\n11\n00\n"},
        {"no-tau.txt", "LIFELIKEWM\n2 2\n"},
        {"negative-tau.txt", "LIFELIKEWM\n2 2 -1\n01\n10\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(memory.loadSpaceFromFile(folder.write(file.name, file.content)));
        EXPECT_EQ(memory.times(), 1);
        ASSERT_TRUE(memory.save(folder.path() / "after.txt"));
        // Comparing whole files covers size, depth, history and grid together. The step count is
        // checked separately because the file does not hold it.
        EXPECT_EQ(folder.read("after.txt"), folder.read("before.txt"));
    }
}

TEST(LatticeLifeWMemoryDeathTest, SizeAndDepthPreconditions) {
#ifdef NDEBUG
    GTEST_SKIP() << "preconditions are asserted in builds with assertions";
#else
    lifelike::LatticeLifeWMemory memory;
    // EXPECT_DEATH runs the call in a child process and looks for the text in its error output, so
    // the assertion messages are part of what is tested. The second call asks for 4 columns but a
    // single row.
    EXPECT_DEATH(memory.setDimensions(4, 4, 33), "1 to kMaxTau");
    EXPECT_DEATH(memory.setDimensions(4, 1, 3), "two rows and two columns");
#endif
}

}  // namespace

TEST(LatticeLifeEdits, ACellSetBetweenStepsKeepsTheCountersAndTheStepCount) {
    lifelike::LatticeLife lattice;
    traceOf([&] {
        lattice.setDimensions(5, 4);
        lattice.clear();
    });
    lattice.setTimes(7);
    struct Case { int column, row, state; bool accepted; int alive; };
    // Coordinates are column first, then row. Setting a living cell to 1 again is accepted but not
    // counted twice, so alive stays at 2. A column of 5, a row of 4, a negative column and states
    // other than 0 and 1 are refused without touching the counters.
    const Case cases[] = {
        {0, 0, 1, true, 1}, {4, 3, 1, true, 2}, {4, 3, 1, true, 2}, {0, 0, 0, true, 1},
        {-1, 0, 1, false, 1}, {5, 0, 1, false, 1}, {0, 4, 1, false, 1}, {2, 2, 2, false, 1}, {2, 2, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " to " << c.state);
        EXPECT_EQ(lattice.setCell(c.column, c.row, c.state), c.accepted);
        EXPECT_EQ(lattice.counterAlive(), c.alive);
        EXPECT_EQ(lattice.counterDeath(), 20 - c.alive);
    }
    EXPECT_EQ(rowsOf(lattice.evolutionSpace()), (Rows{"00000", "00000", "00000", "00001"}));
    EXPECT_EQ(lattice.times(), 7);
}

TEST(LatticeLifeEdits, TheMemoryHoldsAnEditAsTheCellsNewestState) {
    // The history is followed by hand; an edit changes the newest entry of its cell, in the
    // filling phase and in the memory phase alike, so the next choice sees it.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const int tau = 3;
        lifelike::LatticeLifeWMemory memory = randomMemoryLattice(tau, type, 61 + static_cast<unsigned>(type));
        std::vector<Grid> history{memory.evolutionSpace()};
        for (int step = 1; step <= 6; ++step) {
            // The multipliers spread the edits over six different cells, from column 5, row 7 at
            // step 1 to column 6, row 6 at step 6. Each edit flips its cell, so it always changes
            // something.
            const int column = (step * 5) % 12;
            const int row = (step * 7) % 9;
            const int state = 1 - history.back()[row][column];
            ASSERT_TRUE(memory.setCell(column, row, state));
            history.back()[row][column] = static_cast<automata::Cell>(state);
            ASSERT_EQ(memory.evolutionSpace(), history.back());
            Grid chosen = history.back();
            // False for steps 1 and 2, which apply the plain rule to the edited grid. From step 3
            // on the history is full, and each choice counts the edited entry. Where the table
            // gives -1, chosen keeps the newest state it was copied from.
            if (static_cast<int>(history.size()) == tau) {
                for (int r = 0; r < 9; ++r) {
                    for (int c = 0; c < 12; ++c) {
                        int alive = 0;
                        for (const Grid& past : history) alive += past[r][c];
                        const int entry = memory.memoryFunction(tau - alive, alive);
                        if (entry >= 0) chosen[r][c] = static_cast<automata::Cell>(entry);
                    }
                }
                history.erase(history.begin());
            }
            memory.evolution();
            ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plainStep(chosen, "3", "23"))) << "step " << step;
            history.push_back(memory.evolutionSpace());
        }
    }
}
