// PlotterCore: the picture size, scale and drawing that the Quendra and Tolvika plotters share.
#pragma once

#include "plot/PlotLayout.h"

#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <span>

namespace plot {

/// One trace of a plot: the entries to draw and their colour. Borrowed for one drawing.
struct Series {
    std::span<const double> values;
    graphics::Color color;
    /// Drawn as a dashed line, never as a filled area, so that it shows over another series.
    bool dashed = false;
};

/// Draws a population history as a white field with grey axes on the left and at the bottom,
/// numeric labels on both, and one trace per series scaled so that `maxVal` reaches the top edge.
/// A history that fits the plot width is drawn as lines through its points; a longer one is
/// grouped per pixel column (the largest entry of each group) and drawn as filled areas.
class PlotterCore {
public:
    int width() const { return width_; }
    void setWidth(int width) { width_ = width; }
    int height() const { return height_; }
    void setHeight(int height) { height_ = height; }

    /// The largest value of the last set-up; it maps to the top edge of the picture.
    double maxVal() const { return maxVal_; }
    /// Entries per series at the last set-up.
    int sizeValues() const { return sizeValues_; }
    /// Time steps spanned by the horizontal axis of the last plot.
    int maxTimeSeriesPlotted() const { return maxTimeSeriesPlotted_; }
    /// Whether a value label that would touch the one below it is left out, as a low plot needs.
    void setSparseValueLabels(bool sparse) { sparseValueLabels_ = sparse; }

protected:
    /// `tracesValueStep`: whether each plot prints its value step on standard output.
    explicit PlotterCore(bool tracesValueStep) : tracesValueStep_(tracesValueStep) {}
    ~PlotterCore() = default;
    PlotterCore(const PlotterCore&) = default;
    PlotterCore& operator=(const PlotterCore&) = default;

    /// What a set-up found: the entries per series and the value that maps to the top edge.
    void setScale(int sizeValues, double maxVal) {
        sizeValues_ = sizeValues;
        maxVal_ = maxVal;
    }

    /// A new width × height picture with `series` drawn in order, each over the ones before.
    /// Each series is read whole; the caller trims it to at most `sizeValues()` entries.
    graphics::Picture draw(std::span<const Series> series);

private:
    bool tracesValueStep_;
    int width_ = 0;
    int height_ = 0;
    int sizeValues_ = 0;
    double maxVal_ = 0.0;
    int maxTimeSeriesPlotted_ = 0;
    bool sparseValueLabels_ = false;
};

}  // namespace plot
