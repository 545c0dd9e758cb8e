// Where each side of a session repeats: the words the window shows, against every state kept,
// and when the watch starts afresh.
#include "StateBytes.h"
#include "SessionTraits.h"

#include <map>

namespace {

using session_testing::SessionTest;

template <class A>
class Repeats : public SessionTest<A> {};
TYPED_TEST_SUITE(Repeats, session_testing::Automata);

// The words of the first repeat among the states seen, by step, or of none up to `step`.
std::string wordsOf(const std::map<std::string, int>& seen, const std::string& now, int step) {
    const auto at = seen.find(now);
    if (at == seen.end()) return "No repeat up to step " + std::to_string(step);
    return "Repeats from step " + std::to_string(at->second) + " with period " + std::to_string(step - at->second);
}

TYPED_TEST(Repeats, EachComparedSideSaysWhereItRepeats) {
    auto& s = this->session_;
    EXPECT_EQ(s.repeatWords(0), "");
    this->startRandom(s, this->compared(this->plain(), this->memory(3, 0)), 7, 6, 3u);
    EXPECT_EQ(s.repeatWords(0), "") << "nothing is said while the watch is off";
    s.watchRepeats(true);
    EXPECT_EQ(s.repeatWords(1), "No repeat up to step 0");

    std::array<std::map<std::string, int>, 2> seen;
    std::array<std::string, 2> expected;
    std::array<bool, 2> repeated{};
    for (int side = 0; side < 2; ++side) seen[side].emplace(testing_support::stateBytes(s.simulation(side)), 0);
    for (int step = 1; step <= 3000 && !(repeated[0] && repeated[1]); ++step) {
        this->advance(s, 1);
        // The same media again, as Run applies them, leave the watch going.
        if (step == 2)
            for (int side = 0; side < 2; ++side) s.applyMedium(side, side == 0 ? this->plain() : this->memory(3, 0));
        for (int side = 0; side < 2; ++side) {
            if (repeated[side]) continue;
            const std::string now = testing_support::stateBytes(s.simulation(side));
            const std::string words = wordsOf(seen[side], now, step);
            repeated[side] = words.starts_with("Repeats");
            if (repeated[side]) expected[side] = words;
            seen[side].emplace(now, step);
        }
    }
    ASSERT_TRUE(repeated[0] && repeated[1]);
    // The detector confirms a cycle some steps after it closes; by then it says what keeping
    // every state said.
    this->advance(s, 200);
    for (int side = 0; side < 2; ++side) EXPECT_EQ(s.repeatWords(side), expected[side]) << "side " << side;

    s.watchRepeats(false);
    EXPECT_EQ(s.repeatWords(0), "");
}

TEST(RepeatsOfLife, AnEditOrANewMediumStartsTheWatchAfresh) {
    session::Session<simulation::LifeLike> s{simulation::kLifeLike, simulation::kLifeLike};
    const simulation::SideMedium<simulation::LifeLike> plain{false, 1, 0, {"3", "23"}};
    const session::StartChoice<simulation::LifeLike> empty{session::View::Flat, false, {plain, plain}, {1, 0}};
    testing_support::traceOf([&] {
        s.startRandom(empty, 6, 6, 1u);
        s.watchRepeats(true);
        for (int k = 0; k < 3; ++k) s.advance();
    });
    EXPECT_EQ(s.repeatWords(0), "Repeats from step 0 with period 1");

    // A blinker drawn at step 3.
    for (int column = 1; column <= 3; ++column) s.setCell(column, 2, 1);
    EXPECT_EQ(s.repeatWords(0), "No repeat up to step 3");
    testing_support::traceOf([&] {
        for (int k = 0; k < 4; ++k) s.advance();
    });
    EXPECT_EQ(s.repeatWords(0), "Repeats from step 3 with period 2");

    // Another rule at step 7: the blinker blinks under B3/S2 too, but the watch starts there.
    s.applyMedium(0, {false, 1, 0, {"3", "2"}});
    EXPECT_EQ(s.repeatWords(0), "No repeat up to step 7");
    testing_support::traceOf([&] {
        for (int k = 0; k < 8; ++k) s.advance();
    });
    EXPECT_EQ(s.repeatWords(0), "Repeats from step 7 with period 2");
}

}  // namespace
