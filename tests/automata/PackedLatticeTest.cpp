// The packed engine against the byte lattices, which are the reference: cells, counters, step
// count and every history entry, for both automata with and without memory, on every kernel
// path this processor has (each against the portable one by going through the same reference),
// at sizes whose rows are not whole words, 2-row and 2-column tori, every depth 1..32 and every
// function type, after 1, 2, tau, tau + 1 and 500 steps.
#include "automata/PackedLattice.h"
#include "excitable/Lattice.h"
#include "excitable/LatticeWMemory.h"
#include "lifelike/LatticeLife.h"
#include "lifelike/LatticeLifeWMemory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using automata::Cell;
using automata::Grid;
using automata::PackedLattice;
using automata::PackedPath;

namespace {

struct PackedSize {
    int columns;
    int rows;
};

// A row within one word, one word and a bit, two 512-bit vectors less one, more than two, and
// tori of two rows or two columns, where a neighbour is counted from both sides.
constexpr PackedSize kPackedSizes[] = {{2, 2}, {2, 9}, {11, 2}, {64, 3}, {65, 4}, {1023, 3}, {1100, 5}, {37, 23}};

constexpr PackedPath kPaths[] = {PackedPath::kPortable, PackedPath::kAvx2, PackedPath::kAvx512};

std::string pathName(PackedPath path) {
    return path == PackedPath::kPortable ? "portable" : path == PackedPath::kAvx2 ? "AVX2" : "AVX-512";
}

// The paths this processor runs, each while it holds the packed kernels to it.
template <class Body>
void onEveryPath(Body body) {
    for (const PackedPath path : kPaths) {
        if (!automata::canRunPacked(path)) continue;
        SCOPED_TRACE(pathName(path));
        automata::PackedPathLimit limit(path);
        body();
    }
}

Grid randomCells(PackedSize size, int states, double live, std::mt19937& random) {
    Grid grid(size.columns, size.rows);
    std::uniform_real_distribution<double> draw(0, 1);
    std::uniform_int_distribution<int> state(1, states - 1);
    for (Cell& cell : grid.cells()) cell = draw(random) < live ? static_cast<Cell>(state(random)) : Cell{0};
    return grid;
}

template <int States, class Lattice>
void expectSameCells(const PackedLattice<States>& packed, const Lattice& lattice, int step) {
    SCOPED_TRACE("after step " + std::to_string(step));
    Grid cells(lattice.getRing(), lattice.getLines());
    packed.unpackGrid(cells);
    ASSERT_EQ(cells, lattice.evolutionSpace());
    EXPECT_EQ(packed.times(), lattice.times());
    for (int s = 0; s < States; ++s) EXPECT_EQ(packed.counter(s), lattice.counter(s)) << "state " << s;
}

template <int States, class Lattice>
void expectSameHistory(const PackedLattice<States>& packed, const Lattice& lattice, int step) {
    expectSameCells(packed, lattice, step);
    const auto& history = lattice.history();
    Grid layer(lattice.getRing(), lattice.getLines());
    for (int entry = 0; entry < history.tau(); ++entry) {
        packed.unpackEntry(entry, layer);
        ASSERT_EQ(layer, history.layer(entry)) << "entry " << entry << " after step " << step;
    }
}

// Steps both `steps` times, comparing at each step in `checks` (and the last).
template <class Lattice, class Compare>
void stepBoth(Lattice& lattice, PackedLattice<Lattice::kStates>& packed, int steps, const std::set<int>& checks,
              Compare compare) {
    for (int step = 1; step <= steps; ++step) {
        lattice.evolution();
        packed.step();
        if (checks.count(step) || step == steps) {
            compare(packed, lattice, step);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

struct LifeRule {
    const char* birth;
    const char* survival;
};
// Conway's, a birth rule with 0 (which the padding must not feel), every count, and the usual
// busy ones.
constexpr LifeRule kLifeRules[] = {{"3", "23"}, {"36", "23"}, {"1357", "02468"}, {"0", "8"},
                                   {"012345678", "012345678"}, {"2", ""}, {"", "12345678"}};

TEST(PackedLattice, LifeStepsAsTheByteLattice) {
    std::mt19937 random(29);
    onEveryPath([&] {
        for (const LifeRule& rule : kLifeRules)
            for (const PackedSize size : kPackedSizes) {
                SCOPED_TRACE(std::string("B") + rule.birth + "/S" + rule.survival + " " + std::to_string(size.columns) +
                             "x" + std::to_string(size.rows));
                lifelike::LatticeLife lattice;
                lattice.setupRule(rule.birth, rule.survival);
                testing_support::traceOf([&] { lattice.setDimensions(size.columns, size.rows); });
                lattice.changeSpace(randomCells(size, 2, 0.35, random));
                lattice.evolution();  // counts the cells the random grid brought
                PackedLattice<2> packed;
                ASSERT_TRUE(automata::packPlain(packed, lattice));
                stepBoth(lattice, packed, 60, {1, 2, 3}, expectSameCells<2, lifelike::LatticeLife>);
                automata::unpackPlain(packed, lattice);
                lattice.evolution();
                packed.step();
                expectSameCells(packed, lattice, 61);
            }
    });
}

TEST(PackedLattice, ExcitableStepsAsTheByteLattice) {
    std::mt19937 random(31);
    onEveryPath([&] {
        for (int theta1 = 0; theta1 <= 9; ++theta1)
            for (int theta2 = theta1 - 1; theta2 <= 9; theta2 += 2)
                for (const PackedSize size : kPackedSizes) {
                    SCOPED_TRACE("thresholds " + std::to_string(theta1) + ".." + std::to_string(theta2) + " " +
                                 std::to_string(size.columns) + "x" + std::to_string(size.rows));
                    excitable::Lattice lattice;
                    lattice.setTheta1(theta1);
                    lattice.setTheta2(theta2);
                    testing_support::traceOf([&] { lattice.setDimensions(size.columns, size.rows); });
                    lattice.changeSpace(randomCells(size, 3, 0.4, random));
                    lattice.evolution();
                    PackedLattice<3> packed;
                    ASSERT_TRUE(automata::packPlain(packed, lattice));
                    stepBoth(lattice, packed, 30, {1, 2}, expectSameCells<3, excitable::Lattice>);
                }
    });
}

// A memory lattice of `size` and depth `tau` started from random cells, its history filled or
// not as `filled` says.
template <class Lattice, class Rule>
void startMemory(Lattice& lattice, PackedSize size, int tau, int type, Rule rule, std::mt19937& random, double live) {
    testing_support::traceOf([&] {
        rule(lattice);
        lattice.setFunctionType(type);
        lattice.setDimensions(size.columns, size.rows, tau);
        lattice.changeSpace(randomCells(size, Lattice::kStates, live, random));
        lattice.restartHistory();
    });
}

constexpr PackedSize kPackedMemorySizes[] = {{2, 2}, {9, 3}, {70, 4}, {67, 5}, {130, 2}, {513, 7}};

void lifeRule(lifelike::LatticeLife& lattice) { lattice.setupRule("3", "23"); }
void excitableRule(excitable::Lattice& lattice) {
    lattice.setTheta1(1);
    lattice.setTheta2(8);
}

// Packs at the start and steps past tau + 1, then packs the byte lattice again mid-run (its
// history's ring then starts elsewhere) and goes on.
template <class Lattice, class Rule>
void memoryCase(PackedSize size, int tau, int type, Rule rule, std::mt19937& random, double live) {
    SCOPED_TRACE("tau " + std::to_string(tau) + " type " + std::to_string(type) + " " + std::to_string(size.columns) +
                 "x" + std::to_string(size.rows));
    Lattice lattice;
    startMemory(lattice, size, tau, type, rule, random, live);
    PackedLattice<Lattice::kStates> packed;
    ASSERT_TRUE(automata::packWithMemory(packed, lattice));
    stepBoth(lattice, packed, tau + 2, {1, 2, tau, tau + 1}, expectSameHistory<Lattice::kStates, Lattice>);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(automata::packWithMemory(packed, lattice));
    stepBoth(lattice, packed, 5, {1}, expectSameHistory<Lattice::kStates, Lattice>);
    if (testing::Test::HasFatalFailure()) return;
    // Unpacked over a lattice of other cells and history, the byte steps then go on as they
    // would have: the cells, the entries and the counts they choose by came back.
    Lattice unpacked;
    startMemory(unpacked, size, tau, type, rule, random, live);
    for (int step = 0; step < 3; ++step) unpacked.evolution();
    automata::unpackWithMemory(packed, unpacked);
    for (int step = 1; step <= tau + 2; ++step) {
        lattice.evolution();
        unpacked.evolution();
    }
    ASSERT_EQ(unpacked.evolutionSpace(), lattice.evolutionSpace());
    for (int entry = 0; entry < tau; ++entry) ASSERT_EQ(unpacked.history().layer(entry), lattice.history().layer(entry));
}

TEST(PackedLattice, LifeMemoryStepsAsTheByteLatticeAtEveryDepthAndType) {
    std::mt19937 random(37);
    onEveryPath([&] {
        for (int tau = 1; tau <= automata::kMaxTau; ++tau)
            for (int type = 0; type <= 3; ++type)
                for (const PackedSize size : kPackedMemorySizes)
                    memoryCase<lifelike::LatticeLifeWMemory>(size, tau, type, lifeRule, random, 0.45);
    });
}

TEST(PackedLattice, ExcitableMemoryStepsAsTheByteLatticeAtEveryDepthAndType) {
    std::mt19937 random(41);
    onEveryPath([&] {
        for (int tau = 1; tau <= automata::kMaxTau; ++tau)
            for (int type = 0; type <= 2; ++type)
                for (const PackedSize size : kPackedMemorySizes)
                    memoryCase<excitable::LatticeWMemory>(size, tau, type, excitableRule, random, 0.5);
    });
}

// Long runs, where every count has gone up and down many times over.
TEST(PackedLattice, LongRunsWithMemoryStayTheByteLattice) {
    std::mt19937 random(43);
    onEveryPath([&] {
        for (const int tau : {3, 6, 31, 32}) {
            for (int type = 0; type <= 3; ++type) {
                lifelike::LatticeLifeWMemory life;
                startMemory(life, {97, 41}, tau, type, lifeRule, random, 0.4);
                PackedLattice<2> packedLife;
                ASSERT_TRUE(automata::packWithMemory(packedLife, life));
                stepBoth(life, packedLife, 500, {}, expectSameHistory<2, lifelike::LatticeLifeWMemory>);
            }
            for (int type = 0; type <= 2; ++type) {
                excitable::LatticeWMemory medium;
                startMemory(medium, {97, 41}, tau, type, excitableRule, random, 0.5);
                PackedLattice<3> packedMedium;
                ASSERT_TRUE(automata::packWithMemory(packedMedium, medium));
                stepBoth(medium, packedMedium, 500, {}, expectSameHistory<3, excitable::LatticeWMemory>);
            }
        }
    });
}

// What the planes cannot hold stays with the byte lattice.
TEST(PackedLattice, RefusesCodesOutsideTheStates) {
    lifelike::LatticeLife lattice;
    testing_support::traceOf([&] { lattice.setDimensions(5, 4); });
    Grid cells(5, 4);
    cells[2][3] = 3;
    lattice.changeSpace(cells);
    PackedLattice<2> packed;
    EXPECT_FALSE(automata::packPlain(packed, lattice));
    lifelike::LatticeLifeWMemory memory;
    testing_support::traceOf([&] { memory.setDimensions(5, 4, 3); });
    memory.setTimes(-2);
    EXPECT_FALSE(automata::packWithMemory(packed, memory));
}

}  // namespace
