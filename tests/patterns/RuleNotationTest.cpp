// Rule strings of pattern files: Life-like B/S and S/B, and the excitable medium as Generations.
#include "patterns/RuleNotation.h"

#include <gtest/gtest.h>

using patterns::formatExcitableRule;
using patterns::formatLifeRule;
using patterns::parseExcitableRule;
using patterns::parseLifeRule;

namespace {

TEST(LifeRule, ReadsBirthAndSurvivalInEveryNotation) {
    struct Case { const char* rule; const char* birth; const char* survival; };
    // Without letters the survival digits come first, so "23/3" is born on 3 and "/3" has no
    // survival at all. Digits come back sorted and once each: "B33/S32" gives 3 and 23. The slash
    // may be missing only where letters part the digits.
    const Case cases[] = {
        {"B3/S23", "3", "23"},        {"b3/s23", "3", "23"},      {"S23/B3", "3", "23"},
        {"23/3", "3", "23"},          {"B36/S23", "36", "23"},    {" B3/S23\n", "3", "23"},
        {"B3S23", "3", "23"},         {"b3s23", "3", "23"},       {"B/S", "", ""},
        {"/3", "3", ""},              {"012345678/3", "3", "012345678"},
        {"B33/S32", "3", "23"},       {"B0/S8", "0", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto rule = parseLifeRule(c.rule);
        ASSERT_TRUE(rule.ok()) << rule.error();
        EXPECT_EQ(rule->birth, c.birth);
        EXPECT_EQ(rule->survival, c.survival);
    }
}

TEST(LifeRule, RefusesWhatIsNotLifeLike) {
    // Three parts are refused even when the first two would do alone, letters must mark both
    // halves or neither, and 9 is no count among 8 neighbours.
    const char* const cases[] = {
        "",          "   ",        "B3/S23/3",  "/2/3",      "23/3/2",   "B2/S34H",   "B3/S23V",
        "B2a/S12",   "B3-q/S23",   "B39/S23",   "23/39",     "Life",     "B3/B23",    "S23/S3",
        "B3/23",     "3/S23",      "B3/S23/",   "1/2/3/4",   "B3//S23",  "23",        "X3/Y23",
    };
    for (const char* rule : cases) {
        SCOPED_TRACE(rule);
        const auto parsed = parseLifeRule(rule);
        EXPECT_FALSE(parsed.ok());
        EXPECT_FALSE(parsed.error().empty());
    }
}

TEST(LifeRule, FormatsTheDigitsAsTyped) {
    struct Case { const char* birth; const char* survival; const char* rule; };
    // Characters other than the digits 0 to 8 are dropped and the rest sorted: "9 8,7" loses the
    // 9, the space and the comma and becomes B78.
    const Case cases[] = {
        {"3", "23", "B3/S23"}, {"33", "32", "B3/S23"},  {"", "", "B/S"},
        {"9 8,7", "x0", "B78/S0"}, {"876543210", "8", "B012345678/S8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string rule = formatLifeRule(c.birth, c.survival);
        EXPECT_EQ(rule, c.rule);
        EXPECT_TRUE(parseLifeRule(rule).ok());
    }
}

TEST(ExcitableRule, ReadsTheFiringRange) {
    struct Case { const char* rule; int theta1; int theta2; };
    // The smallest and largest birth digits become the bounds, in whatever order they are typed:
    // "/32/3" gives 2..3. No births give 1..0, an empty range, because 0..0 already means firing
    // on 0 neighbours.
    const Case cases[] = {
        {"/23/3", 2, 3},   {"B23/S/3", 2, 3},  {"B23/S/C3", 2, 3}, {"b23/s/c3", 2, 3}, {"S/B23/C3", 2, 3},
        {"/2/3", 2, 2},    {"/345678/3", 3, 8}, {"/0/3", 0, 0},    {" /32/3 ", 2, 3},
        {"//3", 1, 0},     {"B/S/3", 1, 0},    {"B/S/C3", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto range = parseExcitableRule(c.rule);
        ASSERT_TRUE(range.ok()) << range.error();
        EXPECT_EQ(range->theta1, c.theta1);
        EXPECT_EQ(range->theta2, c.theta2);
    }
}

TEST(ExcitableRule, RefusesOtherRulesWithTheirReason) {
    struct Case { const char* rule; const char* reason; };
    // Where a rule has two faults the reason shows which is reported: "/29/3" also has a gap, yet
    // the message names the 9. "B3/S23" and "23/3" are good Life rules and are refused here for
    // lacking the third part.
    const Case cases[] = {
        {"23/3/3", "excited"},      {"B2/S1/3", "excited"},      {"B2/S1/C3", "excited"},
        {"/2/4", "4 states"},       {"/2/2", "2 states"},        {"B2/S/C25", "25 states"},
        {"B24/S/3", "unbroken"},    {"/1238/3", "unbroken"},     {"/29/3", "9 neighbours"},
        {"B3/S23", "three-state"},  {"23/3", "three-state"},     {"", "three-state"},
        {"/2/3x", "three-state"},   {"/2/C", "three-state"},     {"/2/", "three-state"},
        {"B2/S/3/4", "three-state"}, {"B2//3", "three-state"},   {"B2/X/3", "three-state"},
        {"/2a/3", "three-state"},   {"/2/G3", "three-state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto range = parseExcitableRule(c.rule);
        EXPECT_FALSE(range.ok());
        EXPECT_NE(range.error().find(c.reason), std::string::npos) << range.error();
    }
}

TEST(ExcitableRule, FormatsTheBirthsOfTheFiringRange) {
    struct Case { int theta1; int theta2; const char* rule; };
    // The range is cut to the counts that can occur: 3..12 is written as 345678, while 9..12,
    // -5..-1 and reversed bounds leave no births and give "//3".
    const Case cases[] = {
        {2, 3, "/23/3"},  {1, 1, "/1/3"},   {1, 8, "/12345678/3"}, {3, 2, "//3"},   {8, 1, "//3"},
        {3, 12, "/345678/3"}, {9, 12, "//3"}, {-5, -1, "//3"},     {1, 0, "//3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto rule = formatExcitableRule(c.theta1, c.theta2);
        ASSERT_TRUE(rule.ok()) << rule.error();
        EXPECT_EQ(*rule, c.rule);
    }
    // A range that takes in 0 is refused and not cut, though the parser reads "/0/3" as 0..0. So
    // not every range that can be read can be written.
    for (const auto& [theta1, theta2] : {std::pair{0, 2}, std::pair{0, 0}, std::pair{-3, 4}, std::pair{-1, 12}}) {
        SCOPED_TRACE(testing::Message() << theta1 << ".." << theta2);
        const auto rule = formatExcitableRule(theta1, theta2);
        EXPECT_FALSE(rule.ok());
        EXPECT_FALSE(rule.error().empty());
    }
}

TEST(ExcitableRule, EveryWritableRangeReadsBack) {
    // Empty ranges and those past 8 are left out because they would not come back as given: 3..2
    // is written "//3" and reads as 1..0, and 3..12 reads as 3..8.
    for (int theta1 = 1; theta1 <= 8; ++theta1)
        for (int theta2 = theta1; theta2 <= 8; ++theta2) {
            SCOPED_TRACE(testing::Message() << theta1 << ".." << theta2);
            const auto rule = formatExcitableRule(theta1, theta2);
            ASSERT_TRUE(rule.ok());
            const auto range = parseExcitableRule(*rule);
            ASSERT_TRUE(range.ok());
            EXPECT_EQ(range->theta1, theta1);
            EXPECT_EQ(range->theta2, theta2);
        }
}

}  // namespace
