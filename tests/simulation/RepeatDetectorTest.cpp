// The repeat detector against a detector that keeps every state, and the repeats of known
// patterns.
#include "StateBytes.h"
#include "simulation/Automata.h"
#include "simulation/RepeatDetector.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace simulation {
// GoogleTest finds this printer through the namespace of its argument, so it has to stand in
// simulation beside Repeat. Failed comparisons then read as "from step 6 period 1".
void PrintTo(const Repeat& r, std::ostream* out) { *out << "from step " << r.transient << " period " << r.period; }
}  // namespace simulation

using simulation::Repeat;
using testing_support::gridOf;
using testing_support::traceOf;

namespace {

// Keeps every state it is shown and answers the first that comes again.
class EveryState {
public:
    // The map holds the first step at which each state was shown. When emplace finds the state
    // already there, at->second is that earlier step: a state shown at steps 3 and 5 gives
    // transient 3 and period 2. Calls after that change nothing, so the first recurrence stands as
    // the answer. A step depends on the state alone, so the state must hold everything the next
    // step reads, or a match would not prove a cycle.
    void see(const std::string& state, int step) {
        if (repeat_) return;
        const auto [at, fresh] = seen_.emplace(state, step);
        if (!fresh) repeat_ = Repeat{at->second, step - at->second};
    }
    const std::optional<Repeat>& repeat() const { return repeat_; }

private:
    std::map<std::string, int> seen_;
    std::optional<Repeat> repeat_;
};

// Steps `sim` from where it stands with both detectors watching, until the one that keeps every
// state has found the repeat (or `steps` steps passed), then for as long as the repeat detector
// may take to confirm it. Checks that nothing is reported before a state came again and that
// the two agree; answers the repeat.
template <class A>
std::optional<Repeat> compareDetectors(simulation::Simulation<A>& sim, int steps) {
    EveryState brute;
    simulation::RepeatDetector<A> detector;
    detector.watch(sim);
    const int origin = sim.times();
    // The state at the origin has to be recorded before any step, or a pattern that is periodic
    // from the start, such as a blinker, would be given a transient that is too late.
    brute.see(testing_support::stateBytes(sim), origin);
    int until = origin + steps;
    bool bounded = false;
    for (int step = origin + 1; step <= until; ++step) {
        sim.step();
        brute.see(testing_support::stateBytes(sim), step);
        detector.observe(sim);
        if (!brute.repeat()) {
            EXPECT_FALSE(detector.repeat()) << "reported at step " << step << " before any state came again";
        } else if (!bounded) {
            // Transients are absolute step numbers, so the origin is taken off before the bound is
            // worked out and added back after. A glider with origin 0, transient 0 and period 32
            // gives 2 * max(1, 32) + 32 = 96. With origin 3, transient 6 and period 1 it is 3 + 2
            // * max(4, 1) + 1 = 12. The bound may lie beyond the steps asked for, but not before
            // the step just made.
            const Repeat r = *brute.repeat();
            until = origin + 2 * std::max(r.transient - origin + 1, r.period) + r.period;
            bounded = true;
        }
        if (detector.repeat()) break;
    }
    EXPECT_EQ(detector.repeat(), brute.repeat());
    // With no repeat the loop was not left early, so the detector must have followed the
    // simulation up to the last step allowed.
    if (!detector.repeat()) {
        EXPECT_EQ(detector.lastStep(), until);
    }
    return brute.repeat();
}

// The primary template is only declared, so an automaton without a specialization fails to compile
// instead of running with borrowed settings.
template <class A>
struct RepeatSetting;

template <>
struct RepeatSetting<simulation::Excitable> {
    // Function types are tried from 0 up to one below this number, and only for runs with memory.
    static constexpr int kFunctionTypes = 3;
    static simulation::Excitable::Rule rule() { return {1, 3}; }
    static std::vector<std::array<double, 3>> densities() { return {{0.5, 0.3, 0.2}, {0.8, 0.1, 0.1}}; }
    // All the weight is on state 0, so a random start with these densities gives an empty lattice
    // whatever the seed.
    static std::array<double, 3> empty() { return {1, 0, 0}; }
};

template <>
struct RepeatSetting<simulation::LifeLike> {
    static constexpr int kFunctionTypes = 4;
    static simulation::LifeLike::Rule rule() { return {"3", "23"}; }
    static std::vector<std::array<double, 2>> densities() { return {{0.6, 0.4}, {0.8, 0.2}}; }
    static std::array<double, 2> empty() { return {1, 0}; }
};

template <class A>
class EitherAutomaton : public testing::Test {};

using Automata = testing::Types<simulation::Excitable, simulation::LifeLike>;
TYPED_TEST_SUITE(EitherAutomaton, Automata);

TYPED_TEST(EitherAutomaton, FindsTheRepeatThatKeepingEveryStateFinds) {
    using S = RepeatSetting<TypeParam>;
    struct Size { int columns, rows; };
    // The sizes 5 x 6 and 6 x 5 differ only in which side is longer, so mixing up columns and rows
    // would show.
    constexpr Size kSizes[] = {{4, 4}, {5, 6}, {6, 5}, {7, 7}, {8, 8}};
    int found = 0;
    int runs = 0;
    // Depth 0 means a plain run, which takes no function type, so its type loop runs once. The
    // excitable automaton thus makes (1 + 5 * 3) * 5 * 2 * 3 = 480 runs, of which more than 432
    // must repeat; the Life-like one makes (1 + 5 * 4) * 30 = 630, with more than 567 repeating.
    for (int tau = 0; tau <= 5; ++tau)
        for (int type = 0; type < (tau == 0 ? 1 : S::kFunctionTypes); ++type)
            for (const Size size : kSizes)
                for (const auto& densities : S::densities())
                    for (unsigned seed = 1; seed <= 3; ++seed) {
                        SCOPED_TRACE("tau " + std::to_string(tau) + " type " + std::to_string(type) + " size " +
                                     std::to_string(size.columns) + "x" + std::to_string(size.rows) + " seed " +
                                     std::to_string(seed) + " density " + std::to_string(densities[0]));
                        simulation::Simulation<TypeParam> sim;
                        traceOf([&] {
                            if (tau == 0)
                                sim.startRandom(size.columns, size.rows, S::rule(), densities, seed);
                            else
                                sim.startRandomWithMemory(size.columns, size.rows, tau, type, S::rule(), densities,
                                                          seed);
                        });
                        ++runs;
                        found += compareDetectors(sim, 3000).has_value();
                    }
    // Small tori settle quickly: a run that never repeats would test only the absence of reports.
    EXPECT_GT(found, runs * 9 / 10) << found << " of " << runs << " runs repeated within 3000 steps";
}

TYPED_TEST(EitherAutomaton, AnEmptyLatticeIsAFixedPointOnceTheHistoryIsFull) {
    using S = RepeatSetting<TypeParam>;
    for (int tau = 0; tau <= 5; ++tau) {
        SCOPED_TRACE("tau " + std::to_string(tau));
        simulation::Simulation<TypeParam> sim;
        traceOf([&] {
            if (tau == 0)
                sim.startRandom(6, 5, S::rule(), S::empty(), 1);
            else
                sim.startRandomWithMemory(6, 5, tau, 0, S::rule(), S::empty(), 1);
        });
        // The cells stand still from step 0, but the history counts as part of the state and takes
        // tau - 1 steps to fill. Depth 5 therefore repeats from step 4, while depths 0 and 1
        // repeat from step 0.
        EXPECT_EQ(compareDetectors(sim, 20), (Repeat{std::max(tau - 1, 0), 1}));
    }
}

// A Life-like simulation started from cells given as rows of digits, plain.
simulation::LifeSimulation lifeFrom(const std::vector<std::string>& rows) {
    simulation::LifeSimulation sim;
    traceOf([&] {
        const automata::Grid cells = gridOf(rows);
        // The random start only sets the size, the rule and an empty lattice; the loops below then
        // write the cells. Note the order: setCell takes the column first, while the grid is
        // indexed by row first.
        sim.startRandom(cells.columns(), cells.rows(), {"3", "23"}, {1, 0}, 1);
        for (int r = 0; r < cells.rows(); ++r)
            for (int c = 0; c < cells.columns(); ++c) sim.setCell(c, r, cells[r][c]);
    });
    return sim;
}

TEST(RepeatDetector, KnownPatterns) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Repeat repeat;
    };
    // The expected values are transient and period. A glider moves one cell diagonally every 4
    // steps, so on an 8 x 8 torus it is back in place after 8 * 4 = 32. In the last case the two
    // lone cells have no neighbours and die, and the cell between them sees only two, so the
    // lattice is empty from step 1.
    const Case kCases[] = {
        {"blinker", {"00000", "00000", "01110", "00000", "00000"}, {0, 2}},
        {"block", {"0000", "0110", "0110", "0000"}, {0, 1}},
        {"glider on 8 x 8",
         {"01000000", "00100000", "11100000", "00000000", "00000000", "00000000", "00000000", "00000000"},
         {0, 32}},
        {"dies out after one step", {"00000", "01000", "00000", "00010", "00000"}, {1, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        simulation::LifeSimulation sim = lifeFrom(c.rows);
        EXPECT_EQ(compareDetectors(sim, 200), c.repeat);
    }
}

TEST(RepeatDetector, AMemoryCanRepeatLaterThanTheCells) {
    // A block whose history holds it in two of three entries: the cells stand still from the
    // start, but each step moves the history on until every entry holds the block.
    const automata::Grid block = gridOf({"000000", "011000", "011000", "000000", "000000"});
    const automata::Grid empty(block.columns(), block.rows());
    automata::ConfigContent content;
    content.check.fileType = automata::kMemoryFile;
    content.grid = block;
    content.layers = {block, block, empty};
    simulation::LifeSimulation sim;
    ASSERT_TRUE(traceOf([&] { (void)sim.startFromFile(std::move(content), {"3", "23"}, 0); }).size() > 0);
    ASSERT_EQ(sim.times(), 3);
    // The copy is taken before either simulation steps, so that both detectors below begin at step
    // 3 with the same cells and history.
    simulation::LifeSimulation cellsOnly = sim;
    EveryState cells;
    // The cells are recorded before the simulation advances, so the first entry is the loaded
    // block at step 3. Step 4 shows the same cells, which gives transient 3 and period 1.
    for (int step = 3; step <= 8; ++step, cellsOnly.step()) {
        std::string bytes;
        for (const automata::Cell cell : cellsOnly.active().evolutionSpace().cells()) bytes.push_back(static_cast<char>(cell));
        cells.see(bytes, step);
    }
    EXPECT_EQ(cells.repeat(), (Repeat{3, 1}));
    // The whole state settles three steps later than the cells, at 3 + 3 = 6. A detector that
    // compared cells alone would answer step 3 here.
    EXPECT_EQ(compareDetectors(sim, 50), (Repeat{6, 1}));
}

TEST(RepeatDetector, WatchesOnAfterGoingBackOrUntoldSteps) {
    // The reference and every case are copies of this one start, so they follow the same course
    // and must find the same repeat in absolute step numbers.
    const auto started = [] {
        simulation::ExcitableSimulation sim;
        traceOf([&] { sim.startRandomWithMemory(8, 8, 2, 0, {1, 3}, {0.5, 0.3, 0.2}, 4); });
        sim.setBackLimits(std::size_t{1} << 20, 1000);
        return sim;
    }();
    simulation::ExcitableSimulation reference = started;
    const std::optional<Repeat> expected = compareDetectors(reference, 3000);
    ASSERT_TRUE(expected);
    // The furthest step reached before the final loop is 35, in the case "both". A first
    // recurrence after step 40 therefore cannot be reported before the interruptions are over.
    ASSERT_GT(expected->transient + expected->period, 40) << "the interruptions below come before the repeat";

    struct Case {
        const char* name;
        int backFrom;  // steps observed before going back to step 10, or 0
        int untold;    // steps made without telling the detector, after the first 5
    };
    constexpr Case kCases[] = {{"back", 30, 0}, {"untold steps", 0, 20}, {"both", 35, 7}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        simulation::ExcitableSimulation sim = started;
        simulation::RepeatDetector<simulation::Excitable> detector;
        detector.watch(sim);
        for (int k = 0; k < c.backFrom; ++k) {
            sim.step();
            detector.observe(sim);
        }
        if (c.backFrom > 0) {
            // The copy restored may be earlier than step 10. That does no harm, since the same
            // steps follow from any point of the run.
            ASSERT_LE(sim.restoreAtOrBefore(10), 10);
        }
        for (int k = 0; k < 5; ++k) {
            sim.step();
            detector.observe(sim);
        }
        // The detector next sees a step number that has jumped ahead. In the case "untold steps"
        // it goes from 5 to 26, and the repeat reported must still be the one found by watching
        // every step.
        for (int k = 0; k < c.untold; ++k) sim.step();
        for (int k = 0; k < 3000 && !detector.repeat(); ++k) {
            sim.step();
            detector.observe(sim);
        }
        EXPECT_EQ(detector.repeat(), expected);
    }
}

}  // namespace
