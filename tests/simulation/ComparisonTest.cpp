// Two simulations from the same start stepped together: each side is the run it would be alone,
// and the damage counts the cells where they differ.
#include "simulation/Automata.h"
#include "simulation/Comparison.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::rowsOf;
using testing_support::traceOf;

namespace {

// Left undefined on purpose of the lookup: an automaton added to the type list below without its
// own specialisation fails to compile rather than running with borrowed values.
template <class A>
struct Setting;

template <>
struct Setting<simulation::Excitable> {
    static simulation::Excitable::Rule rule() { return {1, 3}; }
    // The densities add up to 1, and the array length belongs to the automaton: three entries
    // here, two for LifeLike.
    static std::array<double, 3> densities() { return {0.5, 0.3, 0.2}; }
};

template <>
struct Setting<simulation::LifeLike> {
    static simulation::LifeLike::Rule rule() { return {"3", "23"}; }
    static std::array<double, 2> densities() { return {0.6, 0.4}; }
};

template <class A>
class Compared : public testing::Test {};

using Automata = testing::Types<simulation::Excitable, simulation::LifeLike>;
// Each TYPED_TEST below is instantiated once per listed type, which it sees as TypeParam.
TYPED_TEST_SUITE(Compared, Automata);

// The run of one side made alone, as a window makes it.
template <class A>
simulation::Simulation<A> alone(const simulation::SideMedium<A>& m, unsigned seed) {
    // The size, the densities and the order of calls have to match what the comparison is started
    // with, or the two runs are no longer comparable. tau and functionType are read only when
    // memory is set, so the 1 and 0 of a plain medium have no effect here.
    simulation::Simulation<A> sim;
    if (m.memory)
        sim.startRandomWithMemory(23, 19, m.tau, m.functionType, m.rule, Setting<A>::densities(), seed);
    else
        sim.startRandom(23, 19, m.rule, Setting<A>::densities(), seed);
    sim.restartHistory();
    // Records the starting cells, so that the history already has its entry for step 0 before the
    // first step.
    sim.recordCounters();
    return sim;
}

TYPED_TEST(Compared, EachSideIsItsRunAloneAndTheDamageCountsTheCellsApart) {
    using Medium = simulation::SideMedium<TypeParam>;
    const auto rule = Setting<TypeParam>::rule();
    const struct {
        const char* name;
        Medium first;
        Medium second;
    } pairs[] = {
        {"plain against memory", {false, 1, 0, rule}, {true, 3, 0, rule}},
        {"two depths", {true, 2, 0, rule}, {true, 8, 0, rule}},
        {"two function types", {true, 4, 0, rule}, {true, 4, 1, rule}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        simulation::Comparison<TypeParam> both;
        simulation::Simulation<TypeParam> first;
        simulation::Simulation<TypeParam> second;
        traceOf([&] {
            both.startRandom(23, 19, Setting<TypeParam>::densities(), 7, pair.first, pair.second);
            first = alone(pair.first, 7);
            second = alone(pair.second, 7);
        });
        EXPECT_EQ(both.damage().front(), 0) << "both start from the same cells";
        // Guards against an empty proof: if the two sides never differed, every damage check would
        // pass with 0 against 0.
        bool parted = false;
        for (int step = 1; step <= 30; ++step) {
            traceOf([&] {
                both.step();
                // The separate runs need recordCounters after each step, while both.step() alone
                // has to keep its sides' histories level with theirs.
                for (auto* sim : {&first, &second}) {
                    sim->step();
                    sim->recordCounters();
                }
            });
            const automata::Grid& a = first.active().evolutionSpace();
            const automata::Grid& b = second.active().evolutionSpace();
            ASSERT_EQ(rowsOf(both.side(0).active().evolutionSpace()), rowsOf(a)) << "step " << step;
            ASSERT_EQ(rowsOf(both.side(1).active().evolutionSpace()), rowsOf(b)) << "step " << step;
            ASSERT_EQ(both.side(0).history(0), first.history(0));
            ASSERT_EQ(both.side(1).history(0), second.history(0));
            // Counted from the separate runs, not from the comparison's own sides, so the expected
            // damage is independent of the code under test. Each unequal pair of cells adds 1.
            std::size_t apart = 0;
            for (int r = 0; r < a.rows(); ++r)
                for (int c = 0; c < a.columns(); ++c) apart += a[r][c] != b[r][c];
            // One entry for the start and one per step: 31 after step 30.
            ASSERT_EQ(both.damage().size(), static_cast<std::size_t>(step + 1));
            ASSERT_EQ(both.damage().back(), static_cast<double>(apart)) << "step " << step;
            parted = parted || apart > 0;
        }
        EXPECT_TRUE(parted) << "media this different part within 30 steps";
    }
}

TYPED_TEST(Compared, AFileStartsBothSidesEachInItsOwnMedium) {
    using Medium = simulation::SideMedium<TypeParam>;
    const auto rule = Setting<TypeParam>::rule();
    // A plain lattice written by a simulation, then read back as a file.
    testing_support::ScratchFolder folder;
    simulation::Simulation<TypeParam> source;
    traceOf([&] {
        source.startRandom(12, 10, rule, Setting<TypeParam>::densities(), 3);
        // A failed ASSERT leaves only the lambda, not the test; a file that was not saved then
        // stops the test at the check of content below.
        ASSERT_TRUE(source.save(folder.path() / "start.txt").ok());
    });
    support::Result<automata::ConfigContent> content =
        automata::readConfigFile(folder.path() / "start.txt", TypeParam::Plain::format(), automata::kPlainFile);
    // Has to come before content is dereferenced.
    ASSERT_TRUE(content.ok()) << content.error();
    simulation::Comparison<TypeParam> both;
    traceOf([&] {
        ASSERT_TRUE(both.startFromFile(*content, Medium{false, 1, 0, rule}, Medium{true, 5, 1, rule}).ok());
    });
    EXPECT_EQ(rowsOf(both.side(0).active().evolutionSpace()), rowsOf(source.active().evolutionSpace()));
    // The side with memory, too, begins with exactly the cells of the plain file.
    EXPECT_EQ(rowsOf(both.side(1).active().evolutionSpace()), rowsOf(source.active().evolutionSpace()));
    EXPECT_EQ(both.side(0).latticeType(), simulation::kPlain);
    EXPECT_EQ(both.side(1).latticeType(), simulation::kWithMemory);
    EXPECT_EQ(both.side(1).memoryLattice().getTau(), 5);
    EXPECT_EQ(both.damage(), std::vector<double>{0});
}

}  // namespace
