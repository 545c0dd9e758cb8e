// Rule strings of pattern files: Life-like B/S and S/B rules, and the excitable medium written
// as a three-state Generations rule.
#pragma once

#include "support/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace patterns {

/// Birth and survival neighbour counts of a Life-like rule.
struct LifeRule {
    std::string birth;     ///< digits 0..8, ascending, no repeats
    std::string survival;  ///< digits 0..8, ascending, no repeats
};

/// "B3/S23" (any case of B/S, either order "S23/B3" too, or without the slash "B3S23") or S/B
/// notation "23/3" (survival first). Repeated digits are dropped and the rest sorted. Fails,
/// with the reason, for anything else: Generations
/// rules with a state count, neighbourhood suffixes such as "V" or "H", non-totalistic letters,
/// the digit 9, junk.
support::Result<LifeRule> parseLifeRule(std::string_view rule);

/// "B<digits>/S<digits>" from the texts as the user typed them: digits 0..8 kept, anything else
/// skipped, repeats dropped, sorted.
std::string formatLifeRule(std::string_view birth, std::string_view survival);

/// The firing range of the excitable medium: a resting cell fires when its count n of excited
/// neighbours satisfies theta1 <= n <= theta2.
struct Thresholds {
    int theta1;
    int theta2;
};

/// A three-state Generations rule with no survival digits: "/23/3" (S/B/C), "B23/S/3",
/// "B23/S/C3" (letters in any case, B and S in either order). The births must be one unbroken
/// range a..b and give {a, b}; no births ("//3", "B/S/3") give {1, 0}, a range no count lies
/// in. Fails, with the reason, for survival digits, a state
/// count other than 3, births with gaps ("B24/S/3"), and anything else.
support::Result<Thresholds> parseExcitableRule(std::string_view rule);

/// "/<births>/3", the births being the counts n in 0..8 with theta1 <= n <= theta2 (so
/// theta1 > theta2, or a range outside 0..8, gives "//3"; theta2 above 8 acts as 8). Fails,
/// with the reason, when 0 lies in theta1..theta2: Golly and
/// the other established programs refuse births on 0 neighbours in Generations rules.
support::Result<std::string> formatExcitableRule(int theta1, int theta2);

}  // namespace patterns
