// Progress: a one-line progress bar with the time left, redrawn in place on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sweep {

/// Counts work in cell updates and runs. `advance` is called once per history entry, so it only
/// looks at the clock after a share of the work, and redraws at most a few times a second.
class Progress {
public:
    /// Draws on `terminal` (not owned) for `runs` runs of `units` cell updates in all.
    Progress(std::FILE* terminal, std::int64_t runs, std::int64_t units);

    void advance(std::int64_t units) {
        done_ += units;
        if (done_ >= nextCheck_) check();
    }
    void runDone() { ++runsDone_; }

    /// Draws the full bar and ends its line.
    void finish();

    /// The bar's text for `done` of `total` units and `runsDone` of `runs` runs after `elapsed`
    /// seconds: the estimate of the time left assumes the rest goes at the rate so far.
    static std::string line(std::int64_t done, std::int64_t total, std::int64_t runsDone, std::int64_t runs,
                            double elapsed);

private:
    void check();
    void draw();

    std::FILE* terminal_;
    std::int64_t runs_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    std::int64_t runsDone_ = 0;
    std::int64_t checkEvery_;
    std::int64_t nextCheck_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace sweep
