// The optimised steps of both automata, with and without memory, against the reference steps
// of ReferenceSteps.h, cell for cell and counter for counter, on random lattices: every border
// and corner cell, 2-row and 2-column tori, rows longer than the step's vectors and chunks,
// codes outside the states, every threshold pair, many rules, every memory depth and function
// type, unknown types included. Also the AVX2 sums of three neighbouring columns against the
// portable ones.
#include "excitable/Lattice.h"
#include "lifelike/LatticeLife.h"
#include "lifelike/LatticeLifeWMemory.h"
#include "excitable/LatticeWMemory.h"
#include "automata/ByteShuffle.h"
#include "automata/Limits.h"
#include "ReferenceSteps.h"
#include "automata/TorusStep.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using automata::Cell;
using automata::Grid;
using testing_support::rowsOf;
using testing_support::traceOf;

namespace {

struct Size {
    int columns;
    int rows;
};

// Rows of 1 to 2 vectors of 16 or 32 cells and a tail, a row longer than a counting chunk
// (240), and tori of two rows or two columns, where a neighbour is counted from both sides.
constexpr Size kSizes[] = {{2, 2},  {2, 7},  {9, 2},  {17, 3}, {33, 5},
                           {34, 4}, {40, 2}, {64, 2}, {65, 3}, {3, 3}, {487, 3}};

// Codes a grid can only receive through changeSpace (or a loaded memory that recorded them).
constexpr Cell kOutsideCodes[] = {3, 4, 5, -1, -2, 64, 127, -128};

/// Cells drawn from 0..states-1; about `outsideShare` of them hold a code outside the states.
Grid randomGrid(Size size, int states, double outsideShare, std::mt19937& random) {
    Grid grid(size.columns, size.rows);
    std::uniform_int_distribution<int> state(0, states - 1);
    std::uniform_int_distribution<std::size_t> outside(0, std::size(kOutsideCodes) - 1);
    std::bernoulli_distribution odd(outsideShare);
    for (Cell& cell : grid.cells()) cell = odd(random) ? kOutsideCodes[outside(random)] : static_cast<Cell>(state(random));
    return grid;
}

std::array<bool, 9> digits(unsigned mask) {
    std::array<bool, 9> table{};
    for (std::size_t n = 0; n < 9; ++n) table[n] = (mask >> n) & 1u;
    return table;
}

std::string text(const std::array<bool, 9>& table) {
    std::string s;
    for (std::size_t n = 0; n < 9; ++n)
        if (table[n]) s.push_back(static_cast<char>('0' + n));
    return s;
}

// The rows as read through row pointers taken before a step: a step writes the new states
// where a drawer that kept those pointers looks.
std::vector<std::string> rowsThrough(const std::vector<const Cell*>& pointers, int columns) {
    Grid copy(columns, static_cast<int>(pointers.size()));
    for (int r = 0; r < copy.rows(); ++r)
        for (int c = 0; c < columns; ++c) copy[r][c] = pointers[static_cast<std::size_t>(r)][c];
    return rowsOf(copy);
}

std::vector<const Cell*> rowPointers(const Grid& grid) {
    return {grid.rowPointers(), grid.rowPointers() + grid.rows()};
}

TEST(StepEquivalence, ExcitablePlainStepForEveryThresholdPair) {
    std::mt19937 random(1);
    for (const Size size : kSizes) {
        for (int theta1 = -1; theta1 <= 9; ++theta1) {
            for (int theta2 = -1; theta2 <= 9; ++theta2) {
                SCOPED_TRACE(testing::Message() << size.columns << "x" << size.rows << " thresholds " << theta1
                                                << ".." << theta2);
                Grid grid = randomGrid(size, 3, theta1 == theta2 ? 0.2 : 0.0, random);
                excitable::Lattice lattice;
                lattice.setTheta1(theta1);
                lattice.setTheta2(theta2);
                traceOf([&] { lattice.setDimensions(size.columns, size.rows); });
                lattice.changeSpace(grid);
                const std::vector<const Cell*> pointers = rowPointers(lattice.evolutionSpace());
                for (int step = 1; step <= 3; ++step) {
                    grid = reference::excitableStep(grid, theta1, theta2);
                    lattice.evolution();
                    ASSERT_EQ(rowsThrough(pointers, size.columns), rowsOf(grid)) << "step " << step;
                    EXPECT_EQ(lattice.counterRest(), reference::countOf(grid, 0));
                    EXPECT_EQ(lattice.counterExcited(), reference::countOf(grid, 1));
                    EXPECT_EQ(lattice.counterRefractory(), reference::countOf(grid, 2));
                }
            }
        }
    }
}

TEST(StepEquivalence, LifePlainStepForManyRules) {
    std::mt19937 random(2);
    // Named rules, then random ones: every count either way, parities, and rules whose birth
    // and survival digits overlap or not.
    std::vector<std::pair<unsigned, unsigned>> rules = {
        {0x008, 0x00C}, {0x000, 0x000}, {0x1FF, 0x1FF}, {0x001, 0x000}, {0x000, 0x100},
        {0x155, 0x0AA}, {0x0AA, 0x155}, {0x048, 0x00C}, {0x1FE, 0x001}, {0x100, 0x1FF},
    };
    std::uniform_int_distribution<unsigned> mask(0, 0x1FF);
    for (int k = 0; k < 40; ++k) rules.emplace_back(mask(random), mask(random));
    for (const Size size : kSizes) {
        for (const auto& [birthMask, survivalMask] : rules) {
            const std::array<bool, 9> born = digits(birthMask);
            const std::array<bool, 9> survives = digits(survivalMask);
            // Some lattices hold only 0 and 1, others codes outside them in some rows.
            const double outside = (birthMask + survivalMask) % 3 == 0 ? 0.05 : 0.0;
            SCOPED_TRACE(testing::Message() << size.columns << "x" << size.rows << " B" << text(born) << "/S"
                                            << text(survives) << " outside share " << outside);
            Grid grid = randomGrid(size, 2, outside, random);
            lifelike::LatticeLife lattice;
            lattice.setupRule(text(born), text(survives));
            traceOf([&] { lattice.setDimensions(size.columns, size.rows); });
            lattice.changeSpace(grid);
            const std::vector<const Cell*> pointers = rowPointers(lattice.evolutionSpace());
            for (int step = 1; step <= 3; ++step) {
                grid = reference::lifeStep(grid, born, survives);
                lattice.evolution();
                ASSERT_EQ(rowsThrough(pointers, size.columns), rowsOf(grid)) << "step " << step;
                EXPECT_EQ(lattice.counterDeath(), reference::countOf(grid, 0));
                EXPECT_EQ(lattice.counterAlive(), reference::countOf(grid, 1));
            }
        }
    }
}

// The memory steps once for each version of the row steps this processor runs: portable, SSSE3
// and AVX2.
class MemoryStepEquivalence : public testing::TestWithParam<automata::VectorPath> {
protected:
    void SetUp() override {
        if (!automata::canRun(GetParam())) GTEST_SKIP() << "this processor cannot run these row steps";
        limit_.emplace(GetParam());
        ASSERT_EQ(automata::vectorPath(), GetParam());
    }
    void TearDown() override { limit_.reset(); }

private:
    std::optional<automata::VectorPathLimit> limit_;
};

std::string pathName(const testing::TestParamInfo<automata::VectorPath>& info) {
    switch (info.param) {
    case automata::VectorPath::kPortable: return "Portable";
    case automata::VectorPath::kSsse3: return "Ssse3";
    case automata::VectorPath::kAvx2: return "Avx2";
    }
    return "Unknown";
}

// Tori of two rows or columns, rows shorter than a vector, and rows of several pairs of AVX2
// vectors with tails of 16 and fewer cells.
constexpr Size kMemorySizes[] = {{2, 2}, {17, 3}, {2, 9}, {33, 4}, {64, 2}, {117, 3}, {150, 5}};

// Every depth 1..kMaxTau with every function type: the first tau-1 steps fill the history, the
// following ones choose from it. Halfway, new cells come in through changeSpace (Life also
// restarts its step count then, so the history fills again over the older entries).
TEST_P(MemoryStepEquivalence, ExcitableMemoryStepForEveryDepthAndType) {
    std::mt19937 random(3);
    constexpr int kTypes[] = {0, 1, 2, 7, -1};
    for (int tau = 1; tau <= automata::kMaxTau; ++tau) {
        for (const int type : kTypes) {
            const Size size = kMemorySizes[static_cast<std::size_t>(tau + type + 2) % std::size(kMemorySizes)];
            SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << " " << size.columns << "x"
                                            << size.rows);
            const int theta1 = 1 + tau % 3;
            const int theta2 = theta1 + tau % 4;
            const Grid start = randomGrid(size, 3, 0.0, random);
            excitable::LatticeWMemory lattice;
            lattice.setTheta1(theta1);
            lattice.setTheta2(theta2);
            lattice.setFunctionType(type);
            traceOf([&] { lattice.setDimensions(size.columns, size.rows, tau); });
            lattice.changeSpace(start);
            lattice.restartHistory();
            reference::MemoryLattice<3> slow(
                start, tau, [&](const Grid& g) { return reference::excitableStep(g, theta1, theta2); },
                [&](const std::array<int, 3>& n) { return lattice.memoryFunction(n[0], n[1], n[2]); });
            const int steps = tau + 6;
            for (int step = 1; step <= steps; ++step) {
                if (step == steps / 2) {
                    const Grid fresh = randomGrid(size, 3, 0.2, random);
                    lattice.changeSpace(fresh);
                    slow.grid = fresh;
                }
                slow.step();
                lattice.evolution();
                ASSERT_EQ(rowsOf(lattice.evolutionSpace()), rowsOf(slow.grid)) << "step " << step;
                EXPECT_EQ(lattice.times(), slow.times);
                EXPECT_EQ(lattice.counterRest(), reference::countOf(slow.grid, 0));
                EXPECT_EQ(lattice.counterExcited(), reference::countOf(slow.grid, 1));
                EXPECT_EQ(lattice.counterRefractory(), reference::countOf(slow.grid, 2));
            }
        }
    }
}

TEST_P(MemoryStepEquivalence, LifeMemoryStepForEveryDepthAndType) {
    std::mt19937 random(4);
    constexpr int kTypes[] = {0, 1, 2, 3, -4};
    for (int tau = 1; tau <= automata::kMaxTau; ++tau) {
        for (const int type : kTypes) {
            const Size size = kMemorySizes[static_cast<std::size_t>(tau + type + 4) % std::size(kMemorySizes)];
            SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << " " << size.columns << "x"
                                            << size.rows);
            const std::array<bool, 9> born = digits(0x008u | static_cast<unsigned>(tau) << 4);
            const std::array<bool, 9> survives = digits(0x00Cu ^ static_cast<unsigned>(type & 3));
            // Codes outside 0 and 1 stay in a Life grid for a while and go into the history.
            const Grid start = randomGrid(size, 2, tau % 2 == 0 ? 0.1 : 0.0, random);
            lifelike::LatticeLifeWMemory lattice;
            lattice.setupRule(text(born), text(survives));
            lattice.setFunctionType(type);
            traceOf([&] { lattice.setDimensions(size.columns, size.rows, tau); });
            lattice.changeSpace(start);
            lattice.restartHistory();
            reference::MemoryLattice<2> slow(
                start, tau, [&](const Grid& g) { return reference::lifeStep(g, born, survives); },
                [&](const std::array<int, 2>& n) { return lattice.memoryFunction(n[0], n[1]); });
            const int steps = tau + 6;
            for (int step = 1; step <= steps; ++step) {
                if (step == steps / 2) {
                    const Grid fresh = randomGrid(size, 2, 0.1, random);
                    lattice.changeSpace(fresh);
                    slow.grid = fresh;
                    slow.times = 0;
                }
                slow.step();
                lattice.evolution();
                ASSERT_EQ(rowsOf(lattice.evolutionSpace()), rowsOf(slow.grid)) << "step " << step;
                EXPECT_EQ(lattice.times(), slow.times);
                EXPECT_EQ(lattice.counterDeath(), reference::countOf(slow.grid, 0));
                EXPECT_EQ(lattice.counterAlive(), reference::countOf(slow.grid, 1));
            }
        }
    }
}

// A step normally reads the newest state a tie keeps from the grid, which holds it; once the
// grid has been changed behind the history's back (a copy of other cells, or a memory file
// whose grid is not its newest layer) the step must read it from the history again.
TEST_P(MemoryStepEquivalence, TiesKeepTheNewestStateOfTheHistoryNotOfAChangedGrid) {
    std::mt19937 random(7);
    const Size size{70, 3};
    testing_support::ScratchFolder folder;
    enum Change { kCopy, kMemoryFile };
    for (const Change change : {kCopy, kMemoryFile}) {
        // Excitable at a depth of three, where all three states can tie; Life at an even depth
        // under the type that ties, and under a type that always keeps the newest state.
        for (const auto& [life, depth, type] : {std::tuple{false, 3, 0}, std::tuple{true, 4, 0}, std::tuple{true, 4, 3}}) {
            const int tau = depth;  // clang 14 cannot capture a structured binding
            SCOPED_TRACE(testing::Message() << (life ? "Life" : "excitable") << " tau " << tau << " type " << type
                                            << " change " << change);
            const int states = life ? 2 : 3;
            auto check = [&](auto& lattice, auto plainStep) {
                traceOf([&] { lattice.setDimensions(size.columns, size.rows, tau); });
                lattice.changeSpace(randomGrid(size, states, 0.0, random));
                lattice.restartHistory();
                for (int step = 0; step < tau + 2; ++step) lattice.evolution();
                // A file holds only the states; a copy may bring other codes.
                lattice.changeSpace(randomGrid(size, states, change == kCopy ? 0.1 : 0.0, random));
                // The Life copy restarts the step count; the next step is to choose all the same.
                if (lattice.times() < tau - 1) lattice.setTimes(tau - 1);
                if (change == kMemoryFile) {
                    ASSERT_TRUE(lattice.save(folder.path() / "m.txt"));
                    traceOf([&] { ASSERT_TRUE(lattice.loadSpaceFromFile(folder.path() / "m.txt")); });
                }
                ASSERT_GE(lattice.times(), tau - 1) << "the next step chooses from the history";
                std::vector<Grid> entries;
                for (const Grid* layer : lattice.history().layers()) entries.push_back(*layer);
                ASSERT_NE(rowsOf(entries.back()), rowsOf(lattice.evolutionSpace()));
                constexpr int kStates = std::remove_reference_t<decltype(lattice)>::kStates;
                reference::MemoryLattice<kStates> slow(lattice.evolutionSpace(), tau, plainStep,
                                                       [&](const std::array<int, kStates>& n) {
                                                           if constexpr (kStates == 2)
                                                               return lattice.memoryFunction(n[0], n[1]);
                                                           else
                                                               return lattice.memoryFunction(n[0], n[1], n[2]);
                                                       });
                slow.entries = entries;
                slow.times = lattice.times();
                for (int step = 1; step <= 3; ++step) {
                    slow.step();
                    lattice.evolution();
                    ASSERT_EQ(rowsOf(lattice.evolutionSpace()), rowsOf(slow.grid)) << "step " << step;
                }
            };
            if (life) {
                const std::array<bool, 9> born = digits(0x008);
                const std::array<bool, 9> survives = digits(0x00C);
                lifelike::LatticeLifeWMemory lattice;
                lattice.setupRule("3", "23");
                lattice.setFunctionType(type);
                check(lattice, [&](const Grid& g) { return reference::lifeStep(g, born, survives); });
            } else {
                excitable::LatticeWMemory lattice;
                lattice.setTheta1(1);
                lattice.setTheta2(2);
                lattice.setFunctionType(type);
                check(lattice, [](const Grid& g) { return reference::excitableStep(g, 1, 2); });
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, MemoryStepEquivalence,
                         testing::Values(automata::VectorPath::kPortable, automata::VectorPath::kSsse3,
                                         automata::VectorPath::kAvx2),
                         pathName);

// The Life table follows a new function type only when it is rebuilt; until then the step
// chooses as the table says.
TEST(StepEquivalence, LifeMemoryFollowsItsTableNotATypeSetSince) {
    std::mt19937 random(5);
    constexpr int tau = 4;
    const Size size{19, 5};
    const std::array<bool, 9> born = digits(0x008);
    const std::array<bool, 9> survives = digits(0x00C);
    const Grid start = randomGrid(size, 2, 0.0, random);
    lifelike::LatticeLifeWMemory lattice;
    lattice.setupRule("3", "23");
    lattice.setFunctionType(0);
    traceOf([&] { lattice.setDimensions(size.columns, size.rows, tau); });
    lattice.changeSpace(start);
    lattice.restartHistory();
    lattice.setFunctionType(2);
    ASSERT_EQ(lattice.memoryFunction(2, 2), -1) << "the table is still the one of type 0";
    reference::MemoryLattice<2> slow(
        start, tau, [&](const Grid& g) { return reference::lifeStep(g, born, survives); },
        [&](const std::array<int, 2>& n) { return lattice.memoryFunction(n[0], n[1]); });
    for (int step = 1; step <= tau + 4; ++step) {
        slow.step();
        lattice.evolution();
        ASSERT_EQ(rowsOf(lattice.evolutionSpace()), rowsOf(slow.grid)) << "step " << step;
    }
}

template <bool UpperBits>
void expectTripleSumsAgree(const Grid& row) {
    const int columns = row.columns();
    std::vector<std::uint8_t> portable(static_cast<std::size_t>(columns), 0xEE);
    std::vector<std::uint8_t> wide(static_cast<std::size_t>(columns), 0xEE);
    const std::uint8_t portableUpper =
        automata::detail::takeTripleSumsPortable<UpperBits>(row[0], portable.data(), columns);
    const std::uint8_t wideUpper = automata::detail::takeTripleSumsAvx2<UpperBits>(row[0], wide.data(), columns);
    EXPECT_EQ(wide, portable);
    EXPECT_EQ(wideUpper, portableUpper);
}

// The sums of the AVX2 version, whose vectors read one column either side of their own and
// whose last vector overlaps the one before, and its OR of the codes, which must see every
// column, wrapped ends included.
TEST(StepEquivalence, Avx2TripleSumsAgreeWithThePortableOnes) {
    if (!automata::canShuffleWideBytes()) GTEST_SKIP() << "this processor has no AVX2";
    std::mt19937 random(6);
    for (const int columns : {2, 3, 5, 31, 32, 33, 34, 35, 36, 63, 64, 65, 66, 67, 97, 98, 487, 2048}) {
        for (const double outside : {0.0, 0.3}) {
            SCOPED_TRACE(testing::Message() << columns << " columns, outside share " << outside);
            const Grid row = randomGrid({columns, 1}, 3, outside, random);
            expectTripleSumsAgree<true>(row);
            expectTripleSumsAgree<false>(row);
        }
        // One code with upper bits among 0 and 1, at every column in turn.
        Grid row = randomGrid({columns, 1}, 2, 0.0, random);
        for (int c = 0; c < columns; ++c) {
            SCOPED_TRACE(testing::Message() << columns << " columns, code 4 at column " << c);
            const Cell kept = row[0][c];
            row[0][c] = 4;
            expectTripleSumsAgree<true>(row);
            row[0][c] = kept;
        }
    }
}

// Nothing to read or write: a plain lattice never sized only counts its steps. (A memory
// lattice asserts that its history is sized before a step.)
TEST(StepEquivalence, APlainLatticeNeverSizedOnlyCountsItsSteps) {
    excitable::Lattice excitable;
    lifelike::LatticeLife life;
    for (int step = 0; step < 2; ++step) {
        excitable.evolution();
        life.evolution();
    }
    EXPECT_EQ(excitable.times(), 2);
    EXPECT_EQ(life.times(), 2);
    EXPECT_EQ(excitable.counterRest() + excitable.counterExcited() + excitable.counterRefractory(), 0);
    EXPECT_EQ(life.counterDeath() + life.counterAlive(), 0);
}

}  // namespace
