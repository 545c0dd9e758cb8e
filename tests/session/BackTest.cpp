// Going back and forward in a session: when Back is offered, how far it reaches within its
// budget of copies, the damage curve after it, and Go to step's run with its poll.
#include "SessionTraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using testing_support::rowsOf;

namespace {

template <class A>
class GoingBack : public session_testing::SessionTest<A> {};

TYPED_TEST_SUITE(GoingBack, session_testing::Automata);

using session::RunState;

TYPED_TEST(GoingBack, BackIsOfferedOnlyAfterTheEarliestStepItReaches) {
    typename TestFixture::Session& s = this->session_;
    s.enter(RunState::Ready);
    EXPECT_FALSE(s.backOffered()) << "no lattice";

    for (const bool comparing : {false, true}) {
        SCOPED_TRACE(comparing ? "compared" : "alone");
        this->startRandom(s, comparing ? this->compared() : this->single(), 10, 8, 6u);
        EXPECT_FALSE(s.backOffered()) << "nothing to go back to at the start";
        this->advance(s, 1);
        EXPECT_EQ(s.earliestBack(), 0);
        EXPECT_TRUE(s.backOffered());
        for (const RunState state : {RunState::Idle, RunState::Running, RunState::Playing}) {
            s.enter(state);
            EXPECT_FALSE(s.backOffered()) << "state " << static_cast<int>(state);
        }
        s.enter(RunState::Ready);

        // Far enough that the oldest copies have gone: the earliest step is no longer the start.
        this->advance(s, 1199);
        const int earliest = s.earliestBack();
        ASSERT_GT(earliest, 0);
        ASSERT_LT(earliest, s.step());
        EXPECT_TRUE(s.backOffered());
        this->restoreTo(s, earliest + 1);
        EXPECT_EQ(s.step(), earliest + 1);
        EXPECT_TRUE(s.backOffered()) << "one step after the earliest";
        this->restoreTo(s, earliest);
        EXPECT_EQ(s.step(), earliest);
        EXPECT_EQ(s.earliestBack(), earliest);
        EXPECT_FALSE(s.backOffered()) << "at the earliest step";
        this->advance(s, 1);
        EXPECT_TRUE(s.backOffered());

        s.clear();
        EXPECT_FALSE(s.backOffered()) << "a cleared lattice starts its steps afresh";
    }
}

// Back, then forward again to where the run was: the same cells, histories and damage as a run
// that never went back, with one damage entry per history entry all the way.
TYPED_TEST(GoingBack, AComparisonGoneBackStepsOnAsIfItNeverHad) {
    using Session = typename TestFixture::Session;
    const auto choice = this->compared(this->plain(), this->memory(4, 0));
    Session straight{TestFixture::T::kFlat, TestFixture::T::kIsometric};
    this->startRandom(straight, choice, 16, 12, 21u);
    this->advance(straight, 70);
    bool damaged = false;
    for (const double cells : straight.damage()) damaged = damaged || cells > 0;
    ASSERT_TRUE(damaged) << "a memory parts from a plain medium within 70 steps";

    // Back to the start, to a copy, between copies and one step.
    for (const int target : {0, 32, 45, 59}) {
        SCOPED_TRACE(target);
        Session back{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(back, choice, 16, 12, 21u);
        this->advance(back, 60);
        ASSERT_LE(back.earliestBack(), target);
        this->restoreTo(back, target);
        ASSERT_EQ(back.step(), target);
        for (int side = 0; side < 2; ++side)
            ASSERT_EQ(back.simulation(side).history(0).size(), static_cast<std::size_t>(target + 1));
        EXPECT_EQ(back.damage(), std::vector<double>(straight.damage().begin(), straight.damage().begin() + target + 1));

        this->advance(back, 70 - target);
        EXPECT_EQ(back.damage(), straight.damage());
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            EXPECT_EQ(back.damage().size(), back.simulation(side).history(0).size());
            EXPECT_EQ(rowsOf(back.grid(side)), rowsOf(straight.grid(side)));
            EXPECT_EQ(back.simulation(side).history(0), straight.simulation(side).history(0));
        }
        EXPECT_EQ(back.historyCsv(), straight.historyCsv());
    }
}

// The copies Back keeps are shared out between compared sides. On a lattice where one copy takes
// more than half the budget, a comparison keeps none, and a run alone after it keeps one.
TYPED_TEST(GoingBack, ComparedSidesShareTheBudgetOfCopies) {
    using Session = typename TestFixture::Session;
    constexpr std::size_t budget = Session::kBackBytes;
    const auto deep = this->memory(automata::kMaxTau, 0);
    Session s{TestFixture::T::kFlat, TestFixture::T::kIsometric};

    this->startRandom(s, this->compared(deep, deep), 2048, 2048, 2u);
    this->advance(s, 1);
    for (int side = 0; side < 2; ++side) EXPECT_LE(s.simulation(side).backBytes(), budget / 2) << "side " << side;
    EXPECT_EQ(s.earliestBack(), -1);
    EXPECT_FALSE(s.backOffered());

    this->startRandom(s, this->single(deep), 2048, 2048, 2u);
    this->advance(s, 1);
    EXPECT_EQ(s.earliestBack(), 0) << "a run alone has the whole budget";
    EXPECT_GT(s.simulation(0).backBytes(), budget / 2) << "a lattice whose copy needs more than half the budget";
    EXPECT_LE(s.simulation(0).backBytes(), budget);
}

// Run and Play apply the panel's medium again before they step. The same medium leaves the
// steps as they were, so Back reaches across the run to the start and steps on from there as a
// run that never went back; another medium starts Back's copies afresh.
TYPED_TEST(GoingBack, BackReachesAcrossARunInTheSameMedium) {
    using Session = typename TestFixture::Session;
    auto otherRule = [](auto m) {
        if constexpr (std::is_same_v<TypeParam, simulation::Excitable>)
            m.rule.theta2 += 1;
        else
            m.rule.survival = "3";
        return m;
    };
    const struct {
        const char* name;
        typename TestFixture::Medium started, applied;
        bool reaches;
    } cases[] = {
        {"plain again", this->plain(), this->plain(), true},
        {"the same memory again", this->memory(3, 1), this->memory(3, 1), true},
        {"plain with another rule", this->plain(), otherRule(this->plain()), false},
        {"plain to memory", this->plain(), this->memory(3, 1), false},
        {"memory to plain", this->memory(3, 1), this->plain(), false},
        {"another depth", this->memory(3, 1), this->memory(4, 1), false},
        {"another function type", this->memory(3, 1), this->memory(3, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(s, this->single(c.started), 12, 10, 5u);
        this->advance(s, 5);
        testing_support::traceOf([&] { s.applyMedium(0, c.applied); });
        if (!c.reaches) {
            EXPECT_EQ(s.earliestBack(), -1);
            continue;
        }
        this->advance(s, 10);
        ASSERT_EQ(s.earliestBack(), 0);
        EXPECT_TRUE(s.backOffered());

        Session straight{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(straight, this->single(c.started), 12, 10, 5u);
        this->advance(straight, 15);
        this->restoreTo(s, 2);
        EXPECT_EQ(s.step(), 2);
        EXPECT_EQ(s.simulation(0).history(0).size(), 3u);
        this->advance(s, 13);
        EXPECT_EQ(rowsOf(s.grid(0)), rowsOf(straight.grid(0)));
        EXPECT_EQ(s.historyCsv(), straight.historyCsv());
    }
}

// A poll that stops the run once `stopAt` steps are made, and remembers what it was asked.
class StopAt final : public session::Poll {
public:
    explicit StopAt(int stopAt) : stopAt_(stopAt) {}
    bool stopAfter(int made, int total) override {
        asked.emplace_back(made, total);
        return made == stopAt_;
    }
    std::vector<std::pair<int, int>> asked;

private:
    int stopAt_;
};

TYPED_TEST(GoingBack, GoToStepRunsWholeStepsUntilThePollStopsIt) {
    typename TestFixture::Session& s = this->session_;
    const struct {
        const char* name;
        int steps, undrawn, stopAt;
        int made;
        std::vector<int> drawn;  // after the start's steps
    } cases[] = {
        {"to the end", 10, 6, -1, 10, {7, 8, 9, 10}},
        {"cancelled among the drawn steps", 10, 6, 8, 8, {7, 8}},
        {"cancelled before the drawn steps", 10, 6, 3, 3, {}},
        {"cancelled before the first step", 10, 0, 0, 0, {}},
        {"every step drawn", 3, 0, -1, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        this->startRandom(s, this->compared(), 11, 9, 8u);
        this->advance(s, 5);
        StopAt poll(c.stopAt);
        std::vector<int> drawn;
        int made = 0;
        testing_support::traceOf([&] { made = s.run(c.steps, c.undrawn, poll, [&] { drawn.push_back(s.step() - 5); }); });
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(s.step(), 5 + c.made);
        EXPECT_EQ(drawn, c.drawn);
        std::vector<std::pair<int, int>> asked;
        for (int k = 0; k <= std::min(c.made, c.steps - 1); ++k) asked.emplace_back(k, c.steps);
        EXPECT_EQ(poll.asked, asked);
        // Whole steps: every side and the damage have an entry for each.
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(s.simulation(side).history(0).size(), static_cast<std::size_t>(6 + c.made));
        EXPECT_EQ(s.damage().size(), static_cast<std::size_t>(6 + c.made));
    }
}

}  // namespace

namespace {

// A run goes no further than its history keeps pictures: Go to step stops there, and so does
// any later jump until a new start begins a new history.
TYPED_TEST(GoingBack, ARunStopsWhereItsHistoryIsFull) {
    typename TestFixture::Session& s = this->session_;
    s.setMostHistory(12);
    this->startRandom(s, this->compared(), 11, 9, 8u);
    EXPECT_FALSE(s.historyFull());
    StopAt never(-1);
    int made = 0;
    testing_support::traceOf([&] { made = s.run(100, 0, never, [] {}); });
    EXPECT_EQ(made, 11);  // the start's entry and eleven steps
    EXPECT_EQ(s.step(), 11);
    EXPECT_TRUE(s.historyFull());
    for (int side = 0; side < 2; ++side) EXPECT_EQ(s.simulation(side).history(0).size(), 12u);
    EXPECT_EQ(s.damage().size(), 12u);
    testing_support::traceOf([&] { made = s.run(5, 0, never, [] {}); });
    EXPECT_EQ(made, 0);
    this->startRandom(s, this->single(), 11, 9, 8u);
    EXPECT_FALSE(s.historyFull());
}

}  // namespace
