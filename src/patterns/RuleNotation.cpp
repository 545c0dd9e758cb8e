/*
 * Turns the text of a cellular automaton rule into neighbour counts or a threshold range, and
 * writes such values back as text. Both parsers trim the text, split it at '/', let
 * birthAndSurvival decide which part is which and have countsOf check and sort the digits. The
 * Life-like parser keeps the sorted digits as strings, while the excitable one reduces the births
 * to a range theta1..theta2. The pieces passed between the helpers are views into the caller's
 * text, and no state outlives a call.
 */
#include "patterns/RuleNotation.h"

#include <algorithm>
#include <vector>

namespace patterns {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

support::Error refuse(std::string reason) { return support::fail(std::move(reason)); }

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string.
std::string quoted(std::string_view rule) {
    std::string text = "\"";
    text.append(rule);
    text += '"';
    return text;
}

// Empty parts are kept, so n separators give n + 1 parts: "/2/3" gives "", "2" and "3". The
// callers rely on this, as they tell the notations apart by the number of parts.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// The neighbour counts a digit string names, ascending without repeats.
enum class Counts { kValid, kNine, kJunk };
// The first character outside 0..8 decides the refusal, and `counts` is then left untouched.
// Otherwise "3223" gives "23", and an empty string is valid and gives no counts.
Counts countsOf(std::string_view digits, std::string& counts) {
    bool seen[9] = {};
    for (char c : digits) {
        if (c == '9') return Counts::kNine;
        if (c < '0' || c > '8') return Counts::kJunk;
        seen[c - '0'] = true;
    }
    counts.clear();
    for (int n = 0; n <= 8; ++n)
        if (seen[n]) counts += static_cast<char>('0' + n);
    return Counts::kValid;
}

// Both are views into the rule text, without the letters, and must not outlive it.
struct BirthSurvival {
    std::string_view birth;
    std::string_view survival;
};

// Two parts as "B../S.." in either order, letters in any case, or as S/B without letters.
std::optional<BirthSurvival> birthAndSurvival(std::string_view first, std::string_view second) {
    const bool firstLettered = !first.empty() && isLetter(first.front());
    const bool secondLettered = !second.empty() && isLetter(second.front());
    // Without letters survival comes first, so "23/3" has birth "3" and survival "23". An empty
    // part counts as unlettered, which lets "/2/3" through with no survival counts.
    if (!firstLettered && !secondLettered) return BirthSurvival{second, first};
    // A letter on one part only, as in "B3/23", is refused rather than guessed at.
    if (!firstLettered || !secondLettered) return std::nullopt;
    const char a = lower(first.front());
    const char b = lower(second.front());
    if (a == 'b' && b == 's') return BirthSurvival{first.substr(1), second.substr(1)};
    if (a == 's' && b == 'b') return BirthSurvival{second.substr(1), first.substr(1)};
    return std::nullopt;
}

}  // namespace

support::Result<LifeRule> parseLifeRule(std::string_view rule) {
    rule = trim(rule);
    const std::string notLifeLike = "The rule " + quoted(rule) + " is not a Life-like rule.";
    if (rule.empty()) return refuse("The rule is empty.");
    std::vector<std::string_view> parts = split(rule, '/');
    if (parts.size() == 1) {
        // "B3S23", as some programs and search tools write it.
        const std::size_t s = rule.find_first_of("sS");
        // front() needs the check for an empty rule above.
        if (lower(rule.front()) != 'b' || s == std::string_view::npos) return refuse(notLifeLike);
        // The cut falls before the 's', so both parts keep their letter and "B3S23" goes on as if
        // it were "B3/S23".
        parts = {rule.substr(0, s), rule.substr(s)};
    }
    if (parts.size() == 3)
        return refuse("The rule " + quoted(rule) +
                                           " is a Generations rule with a state count, not a Life-like rule.");
    if (parts.size() != 2) return refuse(notLifeLike);
    const std::optional<BirthSurvival> raw = birthAndSurvival(parts[0], parts[1]);
    if (!raw) return refuse(notLifeLike);
    LifeRule life;
    for (const auto& [digits, counts] : {std::pair{raw->birth, &life.birth}, std::pair{raw->survival, &life.survival}}) {
        switch (countsOf(digits, *counts)) {
        case Counts::kValid: break;
        case Counts::kNine:
            return refuse("The rule " + quoted(rule) +
                                               " counts 9 neighbours; a cell has 8 at most.");
        case Counts::kJunk: return refuse(notLifeLike);
        }
    }
    return life;
}

std::string formatLifeRule(std::string_view birth, std::string_view survival) {
    // Unlike countsOf this never refuses: characters outside 0..8 are dropped, so "3x2" gives
    // "23".
    auto counts = [](std::string_view typed) {
        bool seen[9] = {};
        for (char c : typed)
            if (c >= '0' && c <= '8') seen[c - '0'] = true;
        std::string digits;
        for (int n = 0; n <= 8; ++n)
            if (seen[n]) digits += static_cast<char>('0' + n);
        return digits;
    };
    std::string rule = "B";
    rule.append(counts(birth)).append("/S").append(counts(survival));
    return rule;
}

support::Result<Thresholds> parseExcitableRule(std::string_view rule) {
    rule = trim(rule);
    const std::string notExcitable = "The rule " + quoted(rule) + " is not a three-state Generations rule.";
    const std::vector<std::string_view> parts = split(rule, '/');
    if (parts.size() != 3) return refuse(notExcitable);
    const std::optional<BirthSurvival> raw = birthAndSurvival(parts[0], parts[1]);
    if (!raw) return refuse(notExcitable);

    std::string_view stateCount = parts[2];
    // The state count may carry a letter, so "/2/C3" reads as "/2/3".
    if (!stateCount.empty() && lower(stateCount.front()) == 'c') stateCount.remove_prefix(1);
    if (stateCount.empty() || stateCount.size() > 3 ||
        !std::all_of(stateCount.begin(), stateCount.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return refuse(notExcitable);

    std::string births;
    std::string survivals;
    for (const auto& [digits, counts] : {std::pair{raw->birth, &births}, std::pair{raw->survival, &survivals}}) {
        switch (countsOf(digits, *counts)) {
        case Counts::kValid: break;
        case Counts::kNine:
            return refuse("The rule " + quoted(rule) +
                                                 " counts 9 neighbours; a cell has 8 at most.");
        case Counts::kJunk: return refuse(notExcitable);
        }
    }
    if (stateCount != "3")
        return refuse("The rule " + quoted(rule) + " has " + std::string(stateCount) +
                                             " states; the excitable medium has 3.");
    if (!survivals.empty())
        return refuse("The rule " + quoted(rule) +
                                             " keeps cells excited; in the excitable medium none stay.");
    // No births become the empty range 1..0, which formatExcitableRule writes back as "//3".
    // Returning here also keeps front() and back() below off an empty string.
    if (births.empty()) return Thresholds{1, 0};
    const int theta1 = births.front() - '0';
    const int theta2 = births.back() - '0';
    // The digits ascend without repeats, so the first and last are the extremes and a gap shows in
    // the length: "234" gives 4 - 2 + 1 = 3, its size, but "24" gives 3 against a size of 2.
    if (theta2 - theta1 + 1 != static_cast<int>(births.size()))
        return refuse("The births of " + quoted(rule) +
                                             " are not one unbroken range of neighbour counts.");
    return Thresholds{theta1, theta2};
}

support::Result<std::string> formatExcitableRule(int theta1, int theta2) {
    // Only a range containing 0 is refused; an empty one such as 1..0 passes.
    if (theta1 <= 0 && 0 <= theta2)
        return refuse("A cell that fires with no excited neighbour (range " +
                                              std::to_string(theta1) + ".." + std::to_string(theta2) +
                                              ") cannot be written as a Generations rule.");
    std::string rule = "/";
    // The limits are clamped to 0..8 so that each count is one digit: 6..12 gives "/678/3". A
    // range wholly below 0 or above 8 adds no digits.
    for (int n = std::max(theta1, 0); n <= std::min(theta2, 8); ++n) rule += static_cast<char>('0' + n);
    return rule + "/3";
}

}  // namespace patterns
