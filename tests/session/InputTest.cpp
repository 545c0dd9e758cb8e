// What a session makes of typed input before a start or a Go to step: seeds, steps to go to,
// lattice sizes; and the steps Back and Go to step draw again.
#include "session/Session.h"

#include "automata/Limits.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

// Comparing optionals checks refusal and value together: "0" must give a zero, which differs from
// nullopt, and "007" must give 7 despite its leading zeros. "1e1" is paired with 100 so that its
// letter, not its size, is what gets it refused.
TEST(TypedInput, WholeNumbersAreDigitsOnlyWithinTheLargest) {
    const struct {
        const char* text;
        // The bound is inclusive: with 10, the text "10" passes and "11" does not. The text ending
        // in 616 is one more than unsigned long long can hold; a sum that wrapped would come to 0
        // and pass as within the bound.
        unsigned long long largest;
        std::optional<unsigned long long> value;
    } cases[] = {
        {"0", 10, 0},
        {"10", 10, 10},
        {"11", 10, std::nullopt},
        {"007", 10, 7},
        {"18446744073709551615", std::numeric_limits<unsigned long long>::max(), 18446744073709551615ull},
        {"18446744073709551616", std::numeric_limits<unsigned long long>::max(), std::nullopt},
        {"", 10, std::nullopt},
        {"-1", 10, std::nullopt},
        {"1 ", 10, std::nullopt},
        {"1e1", 100, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(session::wholeNumber(c.text, c.largest), c.value);
    }
}

TEST(TypedInput, ASeedIsEmptyOrFromOneToTheLargestUnsigned) {
    const std::string refusal = "The seed must be a whole number from 1 to 4294967295.";
    const struct {
        const char* text;
        // Kept apart from the seed because empty text is accepted and still yields none, so
        // nullopt alone could not tell it from a refusal.
        bool accepted;
        std::optional<unsigned> seed;
    } cases[] = {
        {"", true, std::nullopt},  // no seed: the launch's sequence
        {"1", true, 1u},
        {"5", true, 5u},
        {"4294967295", true, 4294967295u},
        {"0", false, {}},
        {"4294967296", false, {}},
        {"99999999999999999999999", false, {}},
        {"+5", false, {}},
        {"-5", false, {}},
        {"5x", false, {}},
        {" 5", false, {}},  // the window trims the field before
        {"\u0663", false, {}},  // ARABIC-INDIC DIGIT THREE is no digit here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Two layers: the outcome says whether the text was accepted, and the optional inside says
        // whether it named a seed.
        const session::Outcome<std::optional<unsigned>> seed = session::seedFromText(c.text);
        // Fatal on a mismatch, because the branches below read the value or the refusal according
        // to this flag.
        ASSERT_EQ(seed.ok(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*seed, c.seed);
        } else {
            EXPECT_EQ(seed.refusal().message, refusal);
            EXPECT_FALSE(seed.refusal().reason.empty());
        }
    }
}

// Two refusals are told apart. A whole number in range but not beyond the current step gets the
// "already" message, even 0 at step 0; text that is no number from 0 to 2147483647 gets the range
// message.
TEST(TypedInput, GoToStepRunsForwardOnly) {
    const struct {
        const char* text;
        int now;
        std::optional<int> target;
        const char* refusal;
    } cases[] = {
        {"11", 10, 11, ""},
        {"1000", 10, 1000, ""},
        {"2147483647", 0, 2147483647, ""},
        {"1", 0, 1, ""},
        {"10", 10, {}, "The lattice is at step 10 already: Go to step runs forward only."},
        {"5", 10, {}, "The lattice is at step 10 already: Go to step runs forward only."},
        {"0", 0, {}, "The lattice is at step 0 already: Go to step runs forward only."},
        {"2147483648", 10, {}, "The step to go to must be a whole number from 0 to 2147483647."},
        {"", 10, {}, "The step to go to must be a whole number from 0 to 2147483647."},
        {"-3", 10, {}, "The step to go to must be a whole number from 0 to 2147483647."},
        {"12.5", 10, {}, "The step to go to must be a whole number from 0 to 2147483647."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const session::Outcome<int> target = session::goToTarget(c.text, c.now);
        // An empty target marks a refused row; the empty refusal text in accepted rows is never
        // compared.
        ASSERT_EQ(target.ok(), c.target.has_value());
        if (c.target)
            EXPECT_EQ(*target, *c.target);
        else
            EXPECT_EQ(target.refusal().message, c.refusal);
    }
}

TEST(TypedInput, ALatticeHasTwoRowsAndTwoColumnsAtLeastAndTheLargestNumberOfCellsAtMost) {
    constexpr auto most = automata::kMaxCells;
    // The rows rely on both facts: 8192 x 8192 must be exactly the limit of 67108864, and an even
    // limit lets 2 x most / 2 reach it without rounding.
    static_assert(most == 8192 * 8192 && most % 2 == 0);
    const struct {
        int columns, rows;
        // The rows with a side of 1 and most / 2 hold only half the cells allowed, so only the
        // check on each side can refuse them. 65536 x 65536 is 2^32, which would wrap to 0 in 32
        // bits.
        bool accepted;
    } cases[] = {
        {2, 2, true},
        {8192, 8192, true},  // exactly the most cells
        {8192, 8193, false},
        {8193, 8192, false},
        {2, static_cast<int>(most / 2), true},
        {static_cast<int>(most / 2), 2, true},
        {1, static_cast<int>(most / 2), false},
        {static_cast<int>(most / 2), 1, false},
        {1, 1, false},
        {0, 5, false},
        {-2, -3, false},  // a positive product of two negative sides
        {65536, 65536, false},  // more cells than an int counts
    };
    const std::string limits = "cells cannot be simulated: it needs at least 2 rows and 2 columns, and at most " +
                               std::to_string(most) + " cells.";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const session::Outcome<> size = session::sizeAccepted(c.columns, c.rows);
        ASSERT_EQ(size.ok(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(size.refusal().message,
                      "A lattice of " + std::to_string(c.columns) + " x " + std::to_string(c.rows) + " " + limits);
        }
    }
}

TEST(TypedInput, BackAndGoToStepDrawAgainTheStepsInView) {
    const struct {
        const char* name;
        // With a positive inView the first step drawn is target - inView, but not before from: 40
        // - 10 gives 30 when from is 3, while from 35 holds it at 35. An inView of 0 gives the
        // target, and -1 gives from.
        int from, target, inView, drawn;
    } cases[] = {
        {"a flat picture draws the target alone", 3, 40, 0, 40},
        {"a picture of every step draws from the earliest", 3, 40, -1, 3},
        {"the last steps in view", 3, 40, 10, 30},
        {"more in view than steps since the earliest", 35, 40, 10, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session::firstDrawn(c.from, c.target, c.inView), c.drawn);
    }
}

// A comparison always draws from a seed, so that both sides start alike and Same start repeats
// it; a run alone without one takes the launch's sequence.
TEST(TypedInput, AComparisonWithoutASeedDrawsOne) {
    // Without a comparison the choice passes through unchanged, whether empty or 7; a comparison
    // also keeps a seed it is given.
    EXPECT_EQ(session::seedToDraw(false, std::nullopt), std::nullopt);
    EXPECT_EQ(session::seedToDraw(false, 7u), 7u);
    EXPECT_EQ(session::seedToDraw(true, 7u), 7u);
    for (int k = 0; k < 100; ++k) {
        const std::optional<unsigned> drawn = session::seedToDraw(true, std::nullopt);
        ASSERT_TRUE(drawn);
        // Passing the number back through seedFromText holds it to the range for typed seeds, so a
        // drawn 0 would fail here.
        ASSERT_TRUE(session::seedFromText(std::to_string(*drawn)).ok()) << *drawn << " is no seed a user could type";
    }
}

}  // namespace
