// The one memory lattice both automata share: what it does alike in both, and the few points
// where the two automata's memories are meant to differ.
#include "lifelike/LatticeLifeWMemory.h"
#include "excitable/LatticeWMemory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::traceOf;

namespace {

int tableRebuilds(const std::string& trace) {
    int rebuilds = 0;
    for (std::size_t at = trace.find("Calculando"); at != std::string::npos; at = trace.find("Calculando", at + 1))
        ++rebuilds;
    return rebuilds;
}

// A random start through the automaton's own densities.
void randomStart(excitable::LatticeWMemory& lattice) { lattice.setRandomCondition(0.5, 0.3, 0.2); }
void randomStart(lifelike::LatticeLifeWMemory& lattice) { lattice.setRandomCondition(0.6, 0.4); }

template <class MemoryLattice>
class EitherMemoryLattice : public testing::Test {};

using MemoryLattices = testing::Types<excitable::LatticeWMemory, lifelike::LatticeLifeWMemory>;
TYPED_TEST_SUITE(EitherMemoryLattice, MemoryLattices);

// The plain lattice's resize, reached through a reference to the plain type, resizes the
// history with the grid: the next steps, a save and a load all see one shape.
TYPED_TEST(EitherMemoryLattice, AResizeThroughThePlainTypeKeepsTheHistoryInShape) {
    TypeParam lattice;
    traceOf([&] {
        lattice.setDimensions(6, 5, 3);
        auto& plain = static_cast<typename TypeParam::Automaton&>(lattice);
        plain.setDimensions(9, 7);
        randomStart(lattice);
        for (int i = 0; i < 5; ++i) lattice.evolution();
    });
    EXPECT_EQ(lattice.getTau(), 3);
    for (int entry = 0; entry < lattice.getTau(); ++entry)
        EXPECT_TRUE(lattice.history().layer(entry).sameShape(lattice.evolutionSpace())) << entry;
    testing_support::ScratchFolder folder;
    ASSERT_TRUE(lattice.save(folder.path() / "m.txt"));
    TypeParam loaded;
    ASSERT_TRUE(traceOf([&] { EXPECT_TRUE(loaded.loadSpaceFromFile(folder.path() / "m.txt")); }).size() > 0);
    EXPECT_EQ(testing_support::rowsOf(loaded.evolutionSpace()), testing_support::rowsOf(lattice.evolutionSpace()));
}

// Before any depth is set, the plain resize gives a history of depth 1.
TYPED_TEST(EitherMemoryLattice, APlainResizeBeforeAnyDepthGivesDepthOne) {
    TypeParam lattice;
    traceOf([&] { lattice.setDimensions(4, 3); });
    EXPECT_EQ(lattice.getTau(), 1);
    EXPECT_TRUE(lattice.history().layer(0).sameShape(lattice.evolutionSpace()));
}

// Where the two memories differ on purpose: the Life-like one rebuilds its table at every random
// start and at every change of depth, the current depth included, and takes a new function type
// only at its next rebuild; the excitable one rebuilds at once for a new type and at neither of
// the others.
TEST(MemoryLatticeDifferences, TableRebuilds) {
    struct Case { const char* operation; int excitable; int life; };
    const Case cases[] = {{"random start", 0, 1}, {"changeTau to the current depth", 0, 1},
                          {"changeTau to a new depth", 1, 2}, {"a new function type", 1, 0}};
    excitable::LatticeWMemory excitable;
    lifelike::LatticeLifeWMemory life;
    traceOf([&] {
        excitable.setDimensions(5, 4, 2);
        life.setDimensions(5, 4, 2);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const std::string op = c.operation;
        auto apply = [&](auto& lattice) {
            return traceOf([&] {
                if (op == "random start") randomStart(lattice);
                if (op == "changeTau to the current depth") lattice.changeTau(lattice.getTau());
                if (op == "changeTau to a new depth") lattice.changeTau(lattice.getTau() + 1);
                if (op == "a new function type") lattice.setFunctionType(lattice.functionType() == 0 ? 1 : 0);
            });
        };
        EXPECT_EQ(tableRebuilds(apply(excitable)), c.excitable);
        EXPECT_EQ(tableRebuilds(apply(life)), c.life);
    }
}

}  // namespace
