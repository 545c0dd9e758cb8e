// PopulationStats: mean and population variance of each state's count over a run's history.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <span>

namespace sweep {

inline constexpr int kMaxStates = 3;

/// Accumulates one entry per picture (the start and every step) and answers from exact integer
/// sums: counts in 64 bits, squares in 128, since the squares of a lattice of 2^26 cells pass 64
/// bits within a few thousand entries. Mean and variance are rounded once each, at the end.
class PopulationStats {
public:
    explicit PopulationStats(int states) : states_(states) {
        assert(states >= 1 && states <= kMaxStates);
    }

    /// One history entry: the count of each state, in state order.
    void add(std::span<const int> counts) {
        assert(static_cast<int>(counts.size()) == states_);
        for (int s = 0; s < states_; ++s) {
            const auto v = static_cast<std::int64_t>(counts[static_cast<std::size_t>(s)]);
            sum_[static_cast<std::size_t>(s)] += v;
            squares_[static_cast<std::size_t>(s)] += static_cast<Wide>(v) * static_cast<Wide>(v);
        }
        ++entries_;
    }

    std::int64_t entries() const { return entries_; }

    /// Mean count of `state`; NaN before the first entry.
    double mean(int state) const {
        return static_cast<double>(sum_[static_cast<std::size_t>(state)]) / static_cast<double>(entries_);
    }

    /// Population variance (divided by the number of entries) of the count of `state`, from
    /// (n Σx² − (Σx)²) / n², whose numerator is exact and never negative.
    double variance(int state) const {
        if (entries_ == 0) return mean(state);
        const auto n = static_cast<Wide>(entries_);
        const auto sum = static_cast<Wide>(sum_[static_cast<std::size_t>(state)]);
        const Wide numerator = n * squares_[static_cast<std::size_t>(state)] - sum * sum;
        const double entries = static_cast<double>(entries_);
        return static_cast<double>(numerator) / (entries * entries);
    }

private:
    __extension__ typedef unsigned __int128 Wide;

    int states_;
    std::int64_t entries_ = 0;
    std::array<std::int64_t, kMaxStates> sum_{};
    std::array<Wide, kMaxStates> squares_{};
};

}  // namespace sweep
