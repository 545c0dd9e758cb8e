// Stretches of steps nobody reads run packed: what a simulation shows after them (cells,
// memory, counters, step count, population history, files, Back) is what it shows when every
// step is looked at, and so stepped as bytes.
#include "simulation/Automata.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

template <class Sim>
struct PackedSetting;

template <>
struct PackedSetting<simulation::ExcitableSimulation> {
    static simulation::Excitable::Rule rule() { return {1, 8}; }
    static std::array<double, 3> densities() { return {0.6, 0.2, 0.2}; }
};

template <>
struct PackedSetting<simulation::LifeSimulation> {
    static simulation::LifeLike::Rule rule() { return {"3", "23"}; }
    static std::array<double, 2> densities() { return {0.65, 0.35}; }
};

template <class Sim>
class PackedSteps : public testing::Test {
protected:
    // A fresh simulation started at random, with memory at depth `tau` (0: plain).
    static void start(Sim& sim, int tau, int type = 0) {
        traceOf([&] {
            if (tau == 0)
                sim.startRandom(131, 37, PackedSetting<Sim>::rule(), PackedSetting<Sim>::densities(), 7u);
            else
                sim.startRandomWithMemory(131, 37, tau, type, PackedSetting<Sim>::rule(), PackedSetting<Sim>::densities(),
                                          7u);
            sim.restartHistory();
            sim.recordCounters();
        });
    }

    // Steps as a window's animation does, looking at the lattice after every step.
    static void stepLooking(Sim& sim, int steps) {
        for (int k = 0; k < steps; ++k) {
            sim.step();
            (void)sim.active().evolutionSpace();
            sim.recordCounters();
        }
    }

    // Steps as Go to step does, recording the counters only.
    static void stepUnread(Sim& sim, int steps) {
        for (int k = 0; k < steps; ++k) {
            sim.step();
            sim.recordCounters();
        }
    }

    static void expectSame(const Sim& a, const Sim& b) {
        EXPECT_EQ(a.times(), b.times());
        for (std::size_t k = 0; k < Sim::kLists; ++k) EXPECT_EQ(a.history(k), b.history(k)) << "list " << k;
        for (int s = 0; s < Sim::kStates; ++s) EXPECT_EQ(a.counter(s), b.counter(s)) << "state " << s;
        ASSERT_EQ(a.latticeType(), b.latticeType());
        EXPECT_EQ(a.active().evolutionSpace(), b.active().evolutionSpace());
        if (a.latticeType() != simulation::kPlain) {
            const auto& ha = a.memoryLattice().history();
            const auto& hb = b.memoryLattice().history();
            ASSERT_EQ(ha.tau(), hb.tau());
            for (int entry = 0; entry < ha.tau(); ++entry)
                EXPECT_EQ(ha.layer(entry), hb.layer(entry)) << "entry " << entry;
        }
    }
};

using PackedSimulations = testing::Types<simulation::ExcitableSimulation, simulation::LifeSimulation>;
TYPED_TEST_SUITE(PackedSteps, PackedSimulations);

TYPED_TEST(PackedSteps, AnUnreadStretchEndsAsALookedAtOne) {
    for (const int tau : {0, 1, 4, 32}) {
        SCOPED_TRACE("tau " + std::to_string(tau));
        TypeParam looked;
        TypeParam unread;
        this->start(looked, tau);
        this->start(unread, tau);
        this->stepLooking(looked, 3 * TypeParam::kPackAfter + tau);
        this->stepUnread(unread, 3 * TypeParam::kPackAfter + tau);
        EXPECT_TRUE(unread.stepsPacked());
        EXPECT_FALSE(looked.stepsPacked());
        // Counters and step count come from the packed steps; a look at the lattice unpacks.
        this->expectSame(looked, unread);
        EXPECT_FALSE(unread.stepsPacked());
        // Both go on alike, and save the same file.
        this->stepUnread(looked, 40);
        this->stepUnread(unread, 40);
        ScratchFolder folder;
        ASSERT_TRUE(unread.save(folder.path() / "unread.txt").ok());
        ASSERT_TRUE(looked.save(folder.path() / "looked.txt").ok());
        EXPECT_EQ(folder.read("unread.txt"), folder.read("looked.txt"));
    }
}

TYPED_TEST(PackedSteps, AnEditAfterPackedStepsLandsOnTheCellsReached) {
    for (const int tau : {0, 6}) {
        SCOPED_TRACE("tau " + std::to_string(tau));
        TypeParam looked;
        TypeParam unread;
        this->start(looked, tau);
        this->start(unread, tau);
        this->stepLooking(looked, 30);
        this->stepUnread(unread, 30);
        ASSERT_TRUE(looked.setCell(5, 6, 1));
        ASSERT_TRUE(unread.setCell(5, 6, 1));
        this->stepLooking(looked, 30);
        this->stepUnread(unread, 30);
        this->expectSame(looked, unread);
    }
}

// Back keeps the copies of a packed stretch packed; restoring one and stepping on from it gives
// the steps the byte lattice gives.
TYPED_TEST(PackedSteps, BackFromPackedCopiesStepsAsTheBytes) {
    for (const int tau : {0, 5}) {
        SCOPED_TRACE("tau " + std::to_string(tau));
        TypeParam looked;
        TypeParam unread;
        this->start(looked, tau);
        this->start(unread, tau);
        unread.setBackLimits(std::size_t{1} << 24, 400);
        this->stepLooking(looked, 250);
        this->stepUnread(unread, 400);
        const int restored = unread.restoreAtOrBefore(250);
        ASSERT_GE(restored, unread.earliestStepBack());
        ASSERT_LE(restored, 250);
        EXPECT_TRUE(unread.stepsPacked());
        this->stepUnread(unread, 250 - restored);
        this->expectSame(looked, unread);
    }
}

}  // namespace
