// Plotter: the population plot of each simulator, Quendra's three state counts and Tolvika's alive count.
#pragma once

#include "plot/PlotterCore.h"

#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <vector>

namespace quendra {

/// Plots one trace per state count in decreasing order of the series' maxima, so a smaller
/// series lies over a larger one. Each plot prints its value step on standard output.
class Plotter : public plot::PlotterCore {
public:
    Plotter() : PlotterCore(true) {}

    /// Takes the drawer's history lists and one colour per list, in the same order. The lists
    /// are kept by pointer, not copied: they must outlive the following getPlot calls, which read
    /// their first sizeValues() entries. Finds maxVal() (the largest series maximum, cut to a
    /// whole number) and orderPlot(), and logs the order.
    void setupAnalysisVariables(std::vector<const std::vector<double>*> series, std::vector<graphics::Color> colors);

    /// A new picture of width() × height() with the series of the last set-up.
    graphics::Picture getPlot();

    /// Series indices in drawing order: largest maximum first, the lower index first on equal
    /// maxima, series whose maximum is 0 last.
    const std::vector<int>& orderPlot() const { return orderPlot_; }

private:
    std::vector<const std::vector<double>*> variables_;
    std::vector<graphics::Color> linegraphColors_;
    std::vector<int> orderPlot_;
};

}  // namespace quendra

namespace tolvika {

/// Plots the alive count in blue and reports its mean and variance.
class Plotter : public plot::PlotterCore {
public:
    Plotter() : PlotterCore(false) {}

    /// Copies `series`: later changes to it do not reach the plotter. Finds maxVal().
    void setupAnalysisVariables(const std::vector<double>& series);

    /// A new picture of width() × height() with the series of the last set-up.
    graphics::Picture getInitialPlot();

    /// Mean of the series of the last set-up, its entries cut toward zero as they are summed.
    /// NaN for an empty series; the window shows NaN as "—".
    double getAverage() const;
    /// Population variance (divided by the number of entries) around getAverage(); NaN for an
    /// empty series.
    double getVariance() const;

private:
    std::vector<double> values_;
};

}  // namespace tolvika
