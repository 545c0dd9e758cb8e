// The excitable lattice with memory: the choice table, filling and memory phases, depth
// changes and memory files.
#include "excitable/LatticeWMemory.h"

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

// The plain step of `grid` under the given thresholds.
Grid plainStep(const Grid& grid, int theta1, int theta2) {
    // A new lattice for each call means that nothing but `grid` and the thresholds can influence
    // the result, which makes it a reference for the lattice with memory.
    excitable::Lattice lattice;
    lattice.setTheta1(theta1);
    lattice.setTheta2(theta2);
    lattice.setDimensions(grid.columns(), grid.rows());
    lattice.changeSpace(grid);
    lattice.evolution();
    return lattice.evolutionSpace();
}

TEST(LatticeWMemory, ChoiceTable) {
    struct Case { int tau, type, rest, excited, refractory, entry; };
    // The three counts say how often a cell was in each state, and the entry is the state chosen,
    // or -1 when all three are equal. Type 0 takes the most frequent state and type 1 the least
    // frequent. Equality is decided before the type matters: type 7 gives 0 for other counts but
    // still -1 for 1, 1, 1.
    const Case cases[] = {
        {3, 0, 1, 1, 1, -1}, {3, 0, 3, 0, 0, 0}, {3, 0, 0, 3, 0, 1}, {3, 0, 1, 2, 0, 1}, {3, 0, 0, 1, 2, 2},
        {4, 0, 2, 2, 0, 0},  // equal largest counts: the lower state
        {4, 0, 0, 2, 2, 1}, {4, 0, 1, 1, 2, 2},
        {4, 1, 2, 1, 1, 1},  // equal smallest counts: the lower state
        {4, 1, 1, 1, 2, 0},
        {4, 1, 0, 2, 2, 0}, {4, 1, 2, 2, 0, 2},  // a state that never occurred is the least frequent
        {1, 1, 1, 0, 0, 1}, {1, 1, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 0},
        {2, 7, 2, 0, 0, 0}, {2, 7, 0, 2, 0, 0}, {2, 7, 1, 1, 1, -1},  // unknown type: rest
        {2, 0, 2, 2, 2, -1},  // entries off the tau sum are filled too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tau " << c.tau << " type " << c.type << " counts " << c.rest << ","
                                        << c.excited << "," << c.refractory);
        excitable::LatticeWMemory lattice;
        // The type is set before the size, while there is no table, so the single build in
        // `setDimensions` already uses it.
        lattice.setFunctionType(c.type);
        traceOf([&] { lattice.setDimensions(3, 3, c.tau); });
        EXPECT_EQ(lattice.memoryFunction(c.rest, c.excited, c.refractory), c.entry);
    }
}

TEST(LatticeWMemory, TableRebuildWritesOneTraceLinePerEntry) {
    excitable::LatticeWMemory lattice;
    const std::string trace = traceOf([&] { lattice.setDimensions(4, 4, 2); });
    // Sizing writes its own trace before the table, so the part up to the heading is cut off.
    const std::string table = trace.substr(trace.find("Calculando"));
    // With a depth of 2 each of the three counts runs from 0 to 2, which gives 3 * 3 * 3 = 27
    // entries, plus the heading.
    EXPECT_EQ(lineCount(table), 28);
    EXPECT_EQ(table.substr(0, 42), "Calculando funcion de memoria\n0 0 0 -> -1\n");
    // The leading newline ties the match to the start of a line, so the entry cannot be found as
    // the tail of a longer one.
    EXPECT_NE(table.find("\n2 0 0 -> 0\n"), std::string::npos);
    EXPECT_NE(table.find("\n0 1 1 -> 1\n"), std::string::npos);
}

// Counts table builds by their heading, which is written once for each build. An empty trace gives
// 0.
int rebuilds(const std::string& trace) {
    int count = 0;
    for (std::size_t at = trace.find("Calculando"); at != std::string::npos; at = trace.find("Calculando", at + 1))
        ++count;
    return count;
}

// The calls share one object and their order matters: `changeTau(2)` is free only because the
// depth is already 2, and `setFunctionType(1)` rebuilds only because the type was different until
// then.
TEST(LatticeWMemory, OperationsThatRebuildTheTable) {
    ScratchFolder folder;
    excitable::LatticeWMemory memory;
    EXPECT_EQ(rebuilds(traceOf([&] { memory.setDimensions(4, 3, 2); })), 1);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.setRandomCondition(0.5, 0.3, 0.2); })), 0);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.evolution(); })), 0);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.changeTau(2); })), 0);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.changeTau(3); })), 1);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.setFunctionType(1); })), 1);
    EXPECT_EQ(rebuilds(traceOf([&] { memory.clear(); })), 0);
    ASSERT_TRUE(memory.save(folder.path() / "m.txt"));
    // Sizing for the file builds one table and the loaded history another.
    EXPECT_EQ(rebuilds(traceOf([&] { ASSERT_TRUE(memory.loadSpaceFromFile(folder.path() / "m.txt")); })), 2);
}

TEST(LatticeWMemory, AStepCountOfMinusOneFillsTheOldestEntry) {
    ScratchFolder folder;
    excitable::LatticeWMemory memory;
    memory.setTheta1(1);
    memory.setTheta2(1);
    traceOf([&] { memory.setDimensions(3, 3, 2); });
    memory.changeSpace(gridOf({"000", "010", "000"}));
    // A filling step stores its result one entry after the step count: at 0 it writes the second
    // entry, since the first holds the start. At -1 it therefore writes the first.
    memory.setTimes(-1);
    memory.evolution();
    ASSERT_TRUE(memory.save(folder.path() / "m.txt"));
    // The file holds the kind, rows and columns, the depth, then the history from oldest to newest
    // with an empty line after each layer, and last the current grid. The step's result appears in
    // the oldest layer and in the grid, while the newest layer is still empty.
    EXPECT_EQ(folder.read("m.txt"), "Q7WM\n3 3\n2\n111\n121\n111\n\n000\n000\n000\n\n111\n121\n111\n");
}

// A history of one entry has one state with count 1 and two with count 0. The most frequent state
// is thus the cell's own, and the choice changes nothing before the plain rule is applied.
TEST(LatticeWMemory, DepthOneMostFrequentStepsLikeThePlainLattice) {
    std::srand(77);
    excitable::LatticeWMemory memory;
    memory.setTheta1(1);
    memory.setTheta2(2);
    traceOf([&] { memory.setDimensions(9, 7, 1); });
    // The random start comes after sizing and also fills the first history entry. With a depth of
    // one that entry is the whole history, so the very first step already chooses.
    memory.setRandomCondition(0.5, 0.3, 0.2);
    Grid plain = memory.evolutionSpace();
    for (int step = 0; step < 6; ++step) {
        traceOf([&] { memory.evolution(); });
        plain = plainStep(plain, 1, 2);
        ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plain)) << "step " << step;
    }
}

TEST(LatticeWMemory, DepthOneLeastFrequentSwapsRestAndExcitementFirst) {
    std::srand(78);
    excitable::LatticeWMemory memory;
    memory.setTheta1(2);
    memory.setTheta2(3);
    memory.setFunctionType(1);
    traceOf([&] { memory.setDimensions(8, 6, 1); });
    memory.setRandomCondition(0.4, 0.3, 0.3);
    for (int step = 0; step < 4; ++step) {
        Grid chosen = memory.evolutionSpace();
        // For a resting cell, states 1 and 2 both have count 0 and the lower one, 1, is chosen.
        // For an excited or refractory cell, state 0 has count 0 and wins. The plain rule then
        // runs on this chosen grid.
        for (auto& cell : chosen.cells()) cell = cell == 0 ? 1 : 0;
        memory.evolution();
        ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plainStep(chosen, 2, 3))) << "step " << step;
    }
}

TEST(LatticeWMemory, HistoryFillsForTauMinusOneStepsThenChooses) {
    const int tau = 4;
    std::srand(2024);
    excitable::LatticeWMemory memory;
    memory.setTheta1(1);
    memory.setTheta2(2);
    memory.setFunctionType(1);
    traceOf([&] { memory.setDimensions(10, 8, tau); });
    memory.setRandomCondition(0.5, 0.25, 0.25);

    // The start itself is the first entry, so a depth of 4 needs only three steps to fill up.
    // Those steps follow the plain rule and ignore the memory.
    std::vector<Grid> history{memory.evolutionSpace()};
    for (int step = 1; step < tau; ++step) {
        memory.evolution();
        ASSERT_EQ(memory.evolutionSpace(), plainStep(history.back(), 1, 2)) << "filling step " << step;
        history.push_back(memory.evolutionSpace());
    }
    EXPECT_EQ(memory.times(), tau - 1);

    // The fourth step first replaces each cell by the least frequent state of its history.
    Grid chosen(10, 8);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 10; ++c) {
            int counts[3] = {};
            for (const Grid& past : history) ++counts[past[r][c]];
            // The lattice's own table is asked, so this test checks how the choice is applied and
            // leaves its values to the table test. A cell that went 0, 1, 2, 0 has counts 2, 1, 1,
            // and the least frequent type picks 1.
            const int entry = memory.memoryFunction(counts[0], counts[1], counts[2]);
            chosen[r][c] = static_cast<automata::Cell>(entry < 0 ? history.back()[r][c] : entry);
        }
    }
    memory.evolution();
    // The choice only supplies the input of the step. The new state comes from the plain rule
    // applied to the chosen cells and their chosen neighbours.
    EXPECT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plainStep(chosen, 1, 2)));
    EXPECT_EQ(memory.times(), tau);
}

TEST(LatticeWMemory, UndecidedHistoryKeepsItsNewestEntry) {
    ScratchFolder folder;
    // The centre remembers refractory, rest, excited: one of each, so with the most frequent
    // state nothing is decided and it stays excited, which excites all its neighbours.
    const auto file = folder.write("tie.txt",
                                   "Q7WM\n3 3\n3\n000\n020\n000\n\n000\n000\n000\n\n000\n010\n000\n\n000\n010\n000\n");
    excitable::LatticeWMemory memory;
    memory.setTheta1(1);
    memory.setTheta2(1);
    traceOf([&] { ASSERT_TRUE(memory.loadSpaceFromFile(file)); });
    // A loaded history counts as complete: the step count is set to the depth, so the next step
    // chooses at once instead of filling.
    EXPECT_EQ(memory.times(), 3);
    EXPECT_EQ(memory.memoryFunction(1, 1, 1), -1);
    traceOf([&] { memory.evolution(); });
    EXPECT_EQ(rowsOf(memory.evolutionSpace()), (Rows{"111", "121", "111"}));

    // The newest entry of the history decides, not a grid put in place since.
    traceOf([&] { ASSERT_TRUE(memory.loadSpaceFromFile(file)); });
    // `changeSpace` replaces the visible grid but not the history. Were the grid used for the
    // undecided centre, no cell would be excited and the step would give nothing but zeros.
    memory.changeSpace(gridOf({"000", "000", "000"}));
    memory.evolution();
    EXPECT_EQ(rowsOf(memory.evolutionSpace()), (Rows{"111", "121", "111"}));
}

TEST(LatticeWMemory, ChangeTauRestartsTheHistoryOnlyForANewDepth) {
    ScratchFolder folder;
    std::srand(5);
    excitable::LatticeWMemory memory;
    traceOf([&] { memory.setDimensions(4, 3, 2); });
    memory.setRandomCondition(0.3, 0.4, 0.3);
    memory.evolution();
    memory.evolution();

    // Asking for the present depth returns early: no trace, and both history and step count stay
    // as they are.
    EXPECT_EQ(traceOf([&] { memory.changeTau(2); }), "");
    EXPECT_EQ(memory.times(), 2);

    traceOf([&] { memory.changeTau(3); });
    EXPECT_EQ(memory.getTau(), 3);
    // A new depth discards the old history and starts again with the current grid as its first
    // entry, so filling begins anew from step 0.
    EXPECT_EQ(memory.times(), 0);
    ASSERT_TRUE(memory.save(folder.path() / "m.txt"));
    const Rows grid = rowsOf(memory.evolutionSpace());
    std::string expected = "Q7WM\n3 4\n3\n";
    for (const auto& row : grid) expected += row + "\n";
    // The first newline closes the oldest layer, which is the kept grid. The other two entries are
    // still empty, and after them the grid is written once more as the current state.
    expected += "\n0000\n0000\n0000\n\n0000\n0000\n0000\n\n";
    for (const auto& row : grid) expected += row + "\n";
    EXPECT_EQ(folder.read("m.txt"), expected);
}

TEST(LatticeWMemory, FunctionTypeChangeRebuildsTheTable) {
    excitable::LatticeWMemory memory;
    memory.setFunctionType(1);  // no table yet: nothing to rebuild
    traceOf([&] { memory.setDimensions(3, 3, 4); });
    // Counts of 2, 1, 1 tell the types apart: the least frequent state is 1, the lower of two
    // equals, and the most frequent is 0.
    EXPECT_EQ(memory.memoryFunction(2, 1, 1), 1);
    EXPECT_EQ(traceOf([&] { memory.setFunctionType(1); }), "");
    EXPECT_NE(traceOf([&] { memory.setFunctionType(0); }), "");
    EXPECT_EQ(memory.memoryFunction(2, 1, 1), 0);
}

TEST(LatticeWMemory, ClearEmptiesGridAndHistoryButKeepsTheStepCount) {
    ScratchFolder folder;
    excitable::LatticeWMemory memory;
    traceOf([&] { memory.setDimensions(3, 2, 2); });
    // These densities excite practically all cells, so there is something for `clear` to remove
    // from both the history and the grid.
    memory.setRandomCondition(0.0, 1.0, 0.0);
    memory.evolution();
    memory.clear();
    EXPECT_EQ(memory.times(), 1);
    EXPECT_EQ(memory.counterRest(), 6);
    ASSERT_TRUE(memory.save(folder.path() / "clear.txt"));
    EXPECT_EQ(folder.read("clear.txt"), "Q7WM\n2 3\n2\n000\n000\n\n000\n000\n\n000\n000\n");
}

TEST(LatticeWMemory, SaveThenLoadGivesBackDepthHistoryAndGrid) {
    ScratchFolder folder;
    std::srand(99);
    excitable::LatticeWMemory saved;
    saved.setTheta1(1);
    saved.setTheta2(3);
    traceOf([&] { saved.setDimensions(5, 3, 3); });
    saved.setRandomCondition(0.5, 0.3, 0.2);
    saved.evolution();  // still filling: the newest layer is all rest
    ASSERT_TRUE(saved.save(folder.path() / "a.txt"));
    const std::string written = folder.read("a.txt");
    // Three header lines, three layers of three rows with an empty line each, and the three rows
    // of the grid: 18 lines.
    EXPECT_EQ(lineCount(written), 3 + 3 * (3 + 1) + 3);
    EXPECT_NE(written.find("\n00000\n00000\n00000\n\n"), std::string::npos);

    excitable::LatticeWMemory loaded;
    // The file carries no function type. The loading lattice keeps its own and builds the table
    // for the new depth with it.
    loaded.setFunctionType(1);
    traceOf([&] { ASSERT_TRUE(loaded.loadSpaceFromFile(folder.path() / "a.txt")); });
    EXPECT_EQ(loaded.getTau(), 3);
    // The saved lattice had made only one step, but the file does not record that. Loading takes
    // the history as full and sets the count to the depth.
    EXPECT_EQ(loaded.times(), 3);
    EXPECT_EQ(loaded.functionType(), 1);
    EXPECT_EQ(loaded.evolutionSpace(), saved.evolutionSpace());
    EXPECT_EQ(loaded.counterExcited(), saved.counterExcited());
    ASSERT_TRUE(loaded.save(folder.path() / "b.txt"));
    EXPECT_EQ(folder.read("b.txt"), written);
}

TEST(LatticeWMemory, FailedLoadLeavesDepthHistoryAndGridAsTheyWere) {
    ScratchFolder folder;
    excitable::LatticeWMemory memory;
    traceOf([&] { memory.setDimensions(3, 2, 2); });
    memory.changeSpace(gridOf({"120", "012"}));
    // A saved file shows depth, history and grid together, so comparing two of them covers what a
    // failed load could have altered. The same object serves for all the files, because each
    // failure must leave it equal to this snapshot.
    ASSERT_TRUE(memory.save(folder.path() / "before.txt"));
    const struct { const char* name; std::string content; } files[] = {
        {"no-empty-line.txt", "Q7WM\n2 2\n1\n01\n10\n11\n00\n"},
        {"tau-zero.txt", "Q7WM\n2 2\n0\n01\n10\n"},
        {"tau-too-deep.txt", "Q7WM\n2 2\n33\n01\n10\n"},
        {"plain-kind.txt", "Q7\n2 2\n01\n10\n"},
        {"cut-short.txt", "Q7WM\n2 2\n2\n01\n10\n\n01\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(memory.loadSpaceFromFile(folder.write(file.name, file.content)));
        ASSERT_TRUE(memory.save(folder.path() / "after.txt"));
        EXPECT_EQ(folder.read("after.txt"), folder.read("before.txt"));
    }
}

TEST(LatticeWMemoryDeathTest, DepthBelowOneIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "preconditions are asserted in builds with assertions";
#else
    excitable::LatticeWMemory memory;
    EXPECT_DEATH(memory.setDimensions(4, 4, 0), "1 to kMaxTau");
#endif
}

}  // namespace

TEST(LatticeEdits, CountersFollowEveryStateAndTheMemoryHoldsTheEdit) {
    excitable::Lattice plain;
    traceOf([&] {
        plain.setDimensions(4, 3);
        // `setCell` adjusts the counters by the change of one cell, so they need a correct start:
        // 12 cells at rest.
        plain.clear();
    });
    EXPECT_TRUE(plain.setCell(1, 2, 1));
    EXPECT_TRUE(plain.setCell(3, 0, 2));
    // The arguments are column, row and state. Overwriting the same cell moves it from the
    // refractory count to the excited one, so the former returns to 0. The next two calls, with an
    // unknown state and with a column past the last, are refused and change nothing.
    EXPECT_TRUE(plain.setCell(3, 0, 1));
    EXPECT_FALSE(plain.setCell(0, 0, 3));
    EXPECT_FALSE(plain.setCell(4, 0, 1));
    EXPECT_EQ(rowsOf(plain.evolutionSpace()), (Rows{"0001", "0000", "0100"}));
    EXPECT_EQ(plain.counterRest(), 10);
    EXPECT_EQ(plain.counterExcited(), 2);
    EXPECT_EQ(plain.counterRefractory(), 0);

    // With a depth of one the chosen state is the newest entry: the step after an edit is
    // the plain step of the edited grid only if the memory took the edit.
    std::srand(71);
    excitable::LatticeWMemory memory;
    memory.setTheta1(1);
    memory.setTheta2(8);
    traceOf([&] {
        memory.setDimensions(9, 7, 1);
        memory.setRandomCondition(0.5, 0.3, 0.2);
    });
    for (int step = 0; step < 4; ++step) {
        // The remainders keep columns below 9, rows below 7 and states below 3. At step 0 the
        // edits go to (0,0), (2,3), (4,6), (6,2) and (8,5) with states 0, 1, 2, 0, 1, so each
        // state is written.
        for (int k = 0; k < 5; ++k) ASSERT_TRUE(memory.setCell((step + 2 * k) % 9, (3 * k) % 7, (step + k) % 3));
        // The copy must be taken after the edits and before the step, which replaces the grid.
        const Grid edited = memory.evolutionSpace();
        memory.evolution();
        ASSERT_EQ(rowsOf(memory.evolutionSpace()), rowsOf(plainStep(edited, 1, 8))) << "step " << step;
    }
}
