#include "plot/Plotter.h"

#include "support/Trace.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

namespace quendra {

void Plotter::setupAnalysisVariables(std::vector<const std::vector<double>*> series,
                                     std::vector<graphics::Color> colors) {
    assert(colors.size() >= series.size() && "one colour per series");
    variables_ = std::move(series);
    linegraphColors_ = std::move(colors);
    // Keeps a short colour list from reading past its end; the missing series are drawn black.
    linegraphColors_.resize(std::max(linegraphColors_.size(), variables_.size()), graphics::kBlack);

    std::vector<int> maxima;
    int sizeValues = 0;
    for (const std::vector<double>* values : variables_) {
        assert(values != nullptr && "a series list to plot");
        // The drawers keep all lists equally long; the last one gives the length.
        sizeValues = static_cast<int>(values->size());
        int maximum = 0;
        for (double v : *values) {
            if (v > maximum) maximum = plot::towardZero<int>(v);
        }
        maxima.push_back(maximum);
    }

    // Maxima are never below 0, so all-zero series end up last, in index order, by themselves.
    orderPlot_.resize(variables_.size());
    std::iota(orderPlot_.begin(), orderPlot_.end(), 0);
    std::stable_sort(orderPlot_.begin(), orderPlot_.end(), [&maxima](int a, int b) { return maxima[a] > maxima[b]; });
    setScale(sizeValues, orderPlot_.empty() ? 0.0 : maxima[orderPlot_.front()]);

    std::string order;
    for (int index : orderPlot_) order += (order.empty() ? "" : ", ") + std::to_string(index);
    support::systemLog("Orden de graficacion (%s)", order.c_str());
}

graphics::Picture Plotter::getPlot() {
    std::vector<plot::Series> series;
    series.reserve(orderPlot_.size());
    const std::size_t size = static_cast<std::size_t>(sizeValues());
    for (int index : orderPlot_) {
        const std::vector<double>& values = *variables_[index];
        // A list that shrank since the set-up is read only as far as it reaches.
        series.push_back({std::span(values).first(std::min(size, values.size())), linegraphColors_[index]});
    }
    return draw(series);
}

}  // namespace quendra

namespace tolvika {

void Plotter::setupAnalysisVariables(const std::vector<double>& series) {
    values_ = series;
    double maxVal = 0.0;
    for (double v : values_) {
        if (v > maxVal) maxVal = v;
    }
    setScale(static_cast<int>(values_.size()), maxVal);
}

graphics::Picture Plotter::getInitialPlot() {
    const plot::Series series{values_, graphics::kBlue};
    return draw({&series, 1});
}

namespace {

// The sum of `values`, cut toward zero after each addition (64 bits, so that long histories of
// large counts do not overflow it). Population counts are whole numbers: when every entry is
// one of moderate size, every partial sum is a whole number a double holds exactly, the cuts
// change nothing, and the entries add as integers, without a conversion chained to the next.
std::int64_t cutSum(const std::vector<double>& values) {
    constexpr double kLargestEntry = 4294967296.0;  // 2^32: with 2^20 entries, sums stay below 2^53
    constexpr std::size_t kMostEntries = std::size_t{1} << 20;
    if (values.size() <= kMostEntries) {
        std::int64_t sum = 0;
        bool whole = true;
        for (const double v : values) {
            const bool fits = v >= -kLargestEntry && v <= kLargestEntry;  // false for NaN
            const auto n = static_cast<std::int64_t>(fits ? v : 0.0);
            whole = whole && fits && static_cast<double>(n) == v;
            sum += n;
        }
        if (whole) return sum;
    }
    std::int64_t sum = 0;
    for (const double v : values) sum = plot::towardZero<std::int64_t>(static_cast<double>(sum) + v);
    return sum;
}

}  // namespace

double Plotter::getAverage() const {
    if (values_.empty()) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(cutSum(values_)) / static_cast<double>(values_.size());
}

double Plotter::getVariance() const {
    if (values_.empty()) return std::numeric_limits<double>::quiet_NaN();
    const double average = getAverage();
    double accumulated = 0.0;
    for (double v : values_) accumulated += (average - v) * (average - v);
    return accumulated / static_cast<double>(values_.size());
}

}  // namespace tolvika
