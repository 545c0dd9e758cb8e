/*
 * Builds the medium and density wording that both automata's Words share, so their settings texts
 * differ only in the rule part.
 */
#include "session/Words.h"

namespace session {

std::string mediumWords(bool withMemory, int tau, int functionType, bool brief) {
    if (brief)
        return withMemory ? "memory tau " + std::to_string(tau) + ", type " + std::to_string(functionType)
                          : std::string("no memory");
    if (!withMemory) return "without memory";
    return "with memory, tau " + std::to_string(tau) + ", function type " + std::to_string(functionType);
}

std::string fourDecimals(double value) {
    char text[64];
    // Rounds to four places: 0.33335 or less precise input such as 0.5 becomes "0.5000".
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace session
