// One simulation of either automaton: starts, switches, failed file starts, the call orders of
// the two kinds of picture.
#include "simulation/Automata.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using simulation::CallOrder;
using simulation::TypeOnSwitch;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// What a test needs of each automaton: a rule, densities, and its two function types to switch
// between.
template <class Sim>
struct Setting;

template <>
struct Setting<simulation::ExcitableSimulation> {
    static simulation::Excitable::Rule rule() { return {1, 3}; }
    static std::array<double, 3> densities() { return {0.5, 0.3, 0.2}; }
};

template <>
struct Setting<simulation::LifeSimulation> {
    static simulation::LifeLike::Rule rule() { return {"3", "23"}; }
    static std::array<double, 2> densities() { return {0.6, 0.4}; }
};

template <class Sim>
class EitherSimulation : public testing::Test {
protected:
    static auto rule() { return Setting<Sim>::rule(); }
    static auto densities() { return Setting<Sim>::densities(); }
};

using Simulations = testing::Types<simulation::ExcitableSimulation, simulation::LifeSimulation>;
TYPED_TEST_SUITE(EitherSimulation, Simulations);

// Everything a user could see of a simulation, to compare before and after.
template <class Sim>
std::string stateOf(const Sim& sim) {
    std::string state = "type " + std::to_string(sim.latticeType()) + " times " + std::to_string(sim.times());
    for (const std::string& row : rowsOf(sim.active().evolutionSpace())) state += " " + row;
    for (std::size_t k = 0; k < Sim::kLists; ++k) state += " history " + std::to_string(sim.history(k).size());
    state += " tau " + std::to_string(sim.memoryLattice().getTau());
    return state;
}

TYPED_TEST(EitherSimulation, AFileStartThatFailsChangesNothing) {
    ScratchFolder folder;
    TypeParam source;
    std::srand(5);
    traceOf([&] { source.startRandomWithMemory(6, 5, 2, 0, this->rule(), this->densities()); });
    ASSERT_TRUE(source.save(folder.path() / "memory.txt"));
    folder.write("broken.txt", "Q7\n3 3\n01\n");

    TypeParam sim;
    std::srand(7);
    traceOf([&] {
        sim.startRandom(4, 3, this->rule(), this->densities());
        sim.restartHistory();
        sim.recordCounters();
    });
    const std::string before = stateOf(sim);
    for (const auto& [file, kind] : {std::pair{"memory.txt", automata::kPlainFile}, std::pair{"broken.txt", 0},
                                     std::pair{"absent.txt", 1}}) {
        SCOPED_TRACE(file);
        support::Result<> started;
        const std::filesystem::path path = folder.path() / file;
        const int format = kind;  // clang 14 cannot capture a structured binding
        traceOf([&] { started = sim.startFromFile(path, format, this->rule(), 1); });
        EXPECT_FALSE(started.ok());
        EXPECT_FALSE(started.error().empty());
        EXPECT_EQ(stateOf(sim), before);
    }
}

// Plain to memory and back keeps every cell; the memory starts from the carried cells, so its
// first steps are those of a memory started on that grid.
TYPED_TEST(EitherSimulation, SwitchesCarryTheCellsOver) {
    TypeParam sim;
    std::srand(11);
    traceOf([&] {
        sim.startRandom(9, 7, this->rule(), this->densities());
        sim.step();
    });
    const auto cells = rowsOf(sim.active().evolutionSpace());
    traceOf([&] { sim.switchToMemory(this->rule(), 3, 0); });
    EXPECT_EQ(sim.latticeType(), simulation::kWithMemory);
    EXPECT_EQ(rowsOf(sim.active().evolutionSpace()), cells);
    EXPECT_EQ(sim.times(), 0);
    EXPECT_EQ(rowsOf(sim.memoryLattice().history().layer(0)), cells);

    traceOf([&] { sim.step(); });
    const auto stepped = rowsOf(sim.active().evolutionSpace());
    traceOf([&] { sim.switchToPlain(this->rule()); });
    EXPECT_EQ(sim.latticeType(), simulation::kPlain);
    EXPECT_EQ(rowsOf(sim.active().evolutionSpace()), stepped);
}

// Whatever order a kind of picture sets the function type and depth in, the memory ends with the
// depth and the type asked for, and its table built for them. (A Life-like memory takes a new
// type only at its next table rebuild, so its orders set the type before the depth.)
TYPED_TEST(EitherSimulation, EveryCallOrderEndsWithTheMemoryAskedFor) {
    for (const TypeOnSwitch order : {TypeOnSwitch::BeforeCarry, TypeOnSwitch::BeforeDepth, TypeOnSwitch::Last}) {
        if (!TypeParam::Memory::kTypeChangeRebuildsTable && order == TypeOnSwitch::Last) continue;
        SCOPED_TRACE(static_cast<int>(order));
        TypeParam sim(CallOrder{order, true});
        std::srand(3);
        traceOf([&] {
            sim.startRandomWithMemory(6, 6, 2, 0, this->rule(), this->densities());
            sim.switchToMemory(this->rule(), 4, 1);  // memory already active: only depth and type
        });
        EXPECT_EQ(sim.memoryLattice().getTau(), 4);
        EXPECT_EQ(sim.memoryLattice().functionType(), 1);
        // The table answers for the least frequent state: a history all in state 0 chooses another.
        if constexpr (TypeParam::kStates == 3)
            EXPECT_EQ(sim.memoryLattice().memoryFunction(4, 0, 0), 1);
        else
            EXPECT_EQ(sim.memoryLattice().memoryFunction(4, 0), 1);
    }
}

TYPED_TEST(EitherSimulation, NothingToStepBeforeAnyStart) {
    TypeParam sim;
    sim.step();
    sim.recordCounters();
    EXPECT_FALSE(sim.hasCells());
    EXPECT_EQ(sim.times(), 0);
    EXPECT_EQ(sim.history(0), std::vector<double>{0});
}

// Quendra's flat pictures say when a file start happened; its isometric ones do not.
TEST(ExcitableSimulation, OnlyTheFlatOrderAnnouncesFileStarts) {
    ScratchFolder folder;
    const auto file = folder.write("plain.txt", "Q7\n2 2\n01\n20\n");
    simulation::ExcitableSimulation flat(simulation::kExcitableFlat);
    simulation::ExcitableSimulation isometric(simulation::kExcitableIsometric);
    const std::string flatTrace = traceOf([&] { ASSERT_TRUE(flat.startFromFile(file, 0, {1, 2}, 0).ok()); });
    const std::string isometricTrace =
        traceOf([&] { ASSERT_TRUE(isometric.startFromFile(file, 0, {1, 2}, 0).ok()); });
    EXPECT_NE(flatTrace.find("Cargo el archivo\n"), std::string::npos);
    EXPECT_EQ(isometricTrace.find("Cargo el archivo"), std::string::npos);
    EXPECT_EQ(rowsOf(flat.active().evolutionSpace()), rowsOf(isometric.active().evolutionSpace()));
}

}  // namespace

// ---- Going back --------------------------------------------------------------------------

// The whole state a step changes: the cells, with memory every entry of the history, the step
// count, the counters and the population history.
template <class Sim>
std::string fullStateOf(const Sim& sim) {
    std::string state = stateOf(sim);
    for (int s = 0; s < Sim::kStates; ++s) state += " count " + std::to_string(sim.counter(s));
    if (sim.latticeType() != simulation::kPlain)
        for (const automata::Grid* layer : sim.memoryLattice().history().layers())
            for (const std::string& row : rowsOf(*layer)) state += " " + row;
    for (std::size_t k = 0; k < Sim::kLists; ++k)
        for (double entry : sim.history(k)) state += " " + std::to_string(entry);
    return state;
}

// One step as a window makes it: the step, then its history entry.
template <class Sim>
void stepOnce(Sim& sim) {
    sim.step();
    sim.recordCounters();
}

// Back to step `step` as the window goes there: the copy at or before it, then steps again.
template <class Sim>
void goBackTo(Sim& sim, int step) {
    const int restored = sim.restoreAtOrBefore(step);
    ASSERT_GE(restored, 0) << "no copy at or before step " << step;
    ASSERT_LE(restored, step);
    for (int k = restored; k < step; ++k) stepOnce(sim);
}

TYPED_TEST(EitherSimulation, BackThenForwardRetracesEveryStep) {
    for (const int tau : {0, 1, 2, 32}) {  // 0: without memory
        SCOPED_TRACE(testing::Message() << "tau " << tau);
        TypeParam sim;
        // Room for three copies, so that the first ones are dropped and Back crosses the rest.
        const auto perCell = static_cast<std::size_t>(tau == 0 ? 1 : tau + TypeParam::kStates);
        const std::size_t copy = std::size_t{19} * 17 * perCell;
        sim.setBackLimits(3 * copy, 60);
        traceOf([&] {
            std::srand(3);
            if (tau == 0)
                sim.startRandom(19, 17, this->rule(), this->densities());
            else
                sim.startRandomWithMemory(19, 17, tau, 1, this->rule(), this->densities());
            sim.restartHistory();
            sim.recordCounters();
        });
        constexpr int kSteps = 120;
        std::vector<std::string> states{fullStateOf(sim)};
        traceOf([&] {
            for (int k = 1; k <= kSteps; ++k) {
                stepOnce(sim);
                states.push_back(fullStateOf(sim));
            }
        });
        const int earliest = sim.earliestStepBack();
        ASSERT_GE(earliest, 0);
        ASSERT_GT(earliest, 0) << "the oldest copies were dropped";
        ASSERT_LT(earliest, kSteps - 32) << "Back reaches back at least one copy's spacing";
        traceOf([&] {
            // One step back at a time, down to the earliest step kept, each equal to the first run.
            for (int step = kSteps - 1; step >= earliest; --step) {
                goBackTo(sim, step);
                ASSERT_EQ(fullStateOf(sim), states[static_cast<std::size_t>(step)]) << "back at step " << step;
            }
            // Then forward again: the same steps, with copies kept again on the way.
            for (int step = earliest + 1; step <= kSteps; ++step) {
                stepOnce(sim);
                ASSERT_EQ(fullStateOf(sim), states[static_cast<std::size_t>(step)]) << "forward at step " << step;
            }
            // And back again from there, across copies made on the way forward.
            goBackTo(sim, kSteps - 40);
            EXPECT_EQ(fullStateOf(sim), states[kSteps - 40]);
        });
        EXPECT_LE(sim.backBytes(), 3 * copy);
    }
}

TYPED_TEST(EitherSimulation, BackStopsAtAnythingButAStep) {
    TypeParam sim;
    sim.setBackLimits(std::size_t{1} << 20, 1000);
    EXPECT_EQ(sim.earliestStepBack(), -1) << "nothing to go back to before a start";
    traceOf([&] {
        sim.startRandom(10, 10, this->rule(), this->densities());
        for (int k = 0; k < 40; ++k) stepOnce(sim);
    });
    EXPECT_EQ(sim.earliestStepBack(), 0);
    // An edit starts the copies afresh: Back reaches the edit, not the start.
    sim.setCell(2, 3, 1);
    EXPECT_EQ(sim.earliestStepBack(), -1);
    traceOf([&] { stepOnce(sim); });
    EXPECT_EQ(sim.earliestStepBack(), 40);
    EXPECT_EQ(sim.restoreAtOrBefore(39), -1);
    // No limit, no copies: a lattice never copies for Back unless its window asks.
    TypeParam plain;
    traceOf([&] {
        plain.startRandom(10, 10, this->rule(), this->densities());
        stepOnce(plain);
    });
    EXPECT_EQ(plain.earliestStepBack(), -1);
    EXPECT_EQ(plain.backBytes(), 0u);
}
