/*
 * Keeps one terminal line showing how far a sweep has come. The inline advance in the header adds
 * finished units and calls check once done_ reaches nextCheck_; check reads the clock and goes on
 * to draw if the last drawing is old enough. draw passes the counters to the static line, which
 * builds the text from its arguments alone. finish belongs last, since it ends the line that draw
 * keeps rewriting.
 */
#include "sweep/Progress.h"

#include <algorithm>
#include <cmath>

namespace sweep {

namespace {

constexpr int kBarWidth = 30;
// Looking at the clock a thousand times over a sweep is free; redrawing faster than the eye
// reads only costs.
constexpr std::int64_t kChecks = 1000;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// Rounds to whole seconds first, then picks the units: 3725 s gives "1h02m", 125 s "2m05s" and
// 59.6 s "1m00s".
std::string duration(double seconds) {
    const auto s = static_cast<std::int64_t>(std::llround(seconds));
    char text[48];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lldh%02lldm", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60));
    else if (s >= 60)
        std::snprintf(text, sizeof text, "%lldm%02llds", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%llds", static_cast<long long>(s));
    return text;
}

}  // namespace

// Both minimums of 1 keep small sweeps valid: total_ is a divisor in line, and checkEvery_ must
// move the threshold on. 5,000,000 units give a check every 5000.
Progress::Progress(std::FILE* terminal, std::int64_t runs, std::int64_t units)
    : terminal_(terminal), runs_(runs), total_(std::max<std::int64_t>(units, 1)),
      checkEvery_(std::max<std::int64_t>(total_ / kChecks, 1)) {
    draw();
}

void Progress::check() {
    // Counted from done_, not from the old threshold, so one large advance does not leave a
    // backlog of checks.
    nextCheck_ = done_ + checkEvery_;
    const auto now = std::chrono::steady_clock::now();
    if (now - drawn_ < kRedrawEvery) return;
    draw();
}

void Progress::draw() {
    drawn_ = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(drawn_ - started_).count();
    // The spaces wipe what a longer earlier line left behind.
    std::fprintf(terminal_, "\r%s   ", line(done_, total_, runsDone_, runs_, elapsed).c_str());
    std::fflush(terminal_);
}

void Progress::finish() {
    // Shows 100% even if the units reported fell short of the total.
    done_ = total_;
    draw();
    std::fputc('\n', terminal_);
    std::fflush(terminal_);
}

// The time left is elapsed × (1 − fraction) / fraction: a quarter done in 30 s leaves 90 s, "1m30s
// left".
std::string Progress::line(std::int64_t done, std::int64_t total, std::int64_t runsDone, std::int64_t runs,
                           double elapsed) {
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "] %5.1f%%  run %lld/%lld  ", fraction * 100.0,
                  static_cast<long long>(runsDone), static_cast<long long>(runs));
    text += numbers;
    if (fraction >= 1.0)
        text += "done in " + duration(elapsed);
    else if (done > 0 && elapsed > 0)
        text += duration(elapsed * (1.0 - fraction) / fraction) + " left";
    else
        text += "estimating";
    return text;
}

}  // namespace sweep
