/*
 * Checks a typed seed, a typed target step and a lattice size, answering a usable value or a
 * refusal that states the accepted range. Both text checks parse through wholeNumber, which gives
 * no reason when it fails, and add their own limits and message. Nothing here keeps state between
 * calls.
 */
#include "session/Session.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace session {

std::optional<unsigned long long> wholeNumber(std::string_view text, unsigned long long largest) {
    // Signs, spaces and decimal points fail here; leading zeros pass, so "007" gives 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long for the type makes from_chars report an error, so it is rejected, not
    // wrapped.
    if (error != std::errc() || end != text.data() + text.size() || value > largest) return std::nullopt;
    return value;
}

Outcome<std::optional<unsigned>> seedFromText(std::string_view text) {
    if (text.empty()) return std::optional<unsigned>();
    const std::optional<unsigned long long> value = wholeNumber(text, std::numeric_limits<unsigned>::max());
    // "0" parses but falls through to the refusal, as does a failed parse.
    if (value && *value >= 1) return std::optional<unsigned>(static_cast<unsigned>(*value));
    return refuse("The seed must be a whole number from 1 to " + std::to_string(std::numeric_limits<unsigned>::max()) +
                      ".",
                  "Leave the field empty to draw the start from the sequence every launch repeats.");
}

Outcome<> sizeAccepted(int columns, int rows) {
    // Widened before multiplying: 65536 x 65536 is 4294967296, which a 32-bit int cannot hold.
    const auto cells = static_cast<std::int64_t>(columns) * rows;
    if (columns >= automata::kMinSide && rows >= automata::kMinSide && cells <= automata::kMaxCells) return {};
    return refuse("A lattice of " + std::to_string(columns) + " x " + std::to_string(rows) +
                  " cells cannot be simulated: it needs at least " + std::to_string(automata::kMinSide) + " rows and " +
                  std::to_string(automata::kMinSide) + " columns, and at most " + std::to_string(automata::kMaxCells) +
                  " cells.");
}

Outcome<int> goToTarget(std::string_view text, int now) {
    const int largest = std::numeric_limits<int>::max();
    const std::optional<unsigned long long> typed = wholeNumber(text, static_cast<unsigned long long>(largest));
    if (!typed) return refuse("The step to go to must be a whole number from 0 to " + std::to_string(largest) + ".");
    const auto target = static_cast<int>(*typed);
    // The current step is refused too: at step 5, "5" fails and "6" is accepted.
    if (target <= now)
        return refuse("The lattice is at step " + std::to_string(now) + " already: Go to step runs forward only.");
    return target;
}

}  // namespace session
