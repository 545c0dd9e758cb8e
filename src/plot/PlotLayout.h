// PlotLayout: how a population plot spreads a history over its picture, its label steps and labels.
#pragma once

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

namespace plot {

/// Width in pixels of the margin left of the vertical axis, which stands at this x.
inline constexpr int kVerticalAxisSpace = 45;
/// Height in pixels of the margin below the horizontal axis, which stands at this y.
inline constexpr int kHorizontalAxisSpace = 30;
/// Label font size in pixels; also the label height the placement rules count with.
inline constexpr int kFontSize = 10;

/// `value` cut toward zero, saturated at the range of `Int`; NaN gives 0. Every double that
/// becomes an integer in the plot goes through here, so no value can make the conversion undefined.
template <typename Int>
Int towardZero(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (value >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

/// How many history entries share one pixel column (1 when every entry gets its own; 0 for an
/// empty history or a plot with no columns).
int samplesPerColumn(int sizeValues, int plotWidth);
/// Horizontal distance in pixels between consecutive plotted points, at least 1.
int pixelsPerSample(int sizeValues, int plotWidth);
/// Number of time steps the horizontal axis spans.
int maxTimeSeriesPlotted(int sizeValues, int plotWidth);

/// Label spacing on the vertical axis, in value units: the first of 5, 4, 3, 2, 1 times a power of
/// ten (from 0.01 up) that divides `maxVal` into 5 to 10 parts, else `maxVal` itself. 0 when
/// `maxVal` is not a positive finite number: such a plot has no value scale.
double valueStep(double maxVal);
/// Label spacing on the time axis, in time steps (at least 1).
int timeStep(int maxTimeSeriesPlotted);

/// The geometry of one plot of `sizeValues` entries on a width × height picture.
struct PlotLayout {
    int plotWidth = 0;
    int plotHeight = 0;
    int samplesPerColumn = 0;
    int pixelsPerSample = 1;
    int maxTimeSeriesPlotted = 0;

    static PlotLayout of(int width, int height, int sizeValues);

    /// False when the picture is no larger than its margins; such a plot shows only its axes.
    bool hasArea() const { return plotWidth > 0 && plotHeight > 0; }
    /// Long histories are grouped per column and drawn as filled areas; short ones as lines.
    bool isGrouped() const { return samplesPerColumn > 1; }
    /// Horizontal distance in pixels between consecutive time labels.
    int timeStepPixels() const;
};

/// A label's text and the lower-left corner of its box, in picture coordinates.
struct Label {
    QString text;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Label&, const Label&) = default;
};

/// The vertical axis labels of a plot scaled to `maxVal`, bottom first. Without a value scale
/// (see valueStep) there is the single label 0.
std::vector<Label> valueLabels(double maxVal, int plotHeight, int height);
/// The horizontal axis labels, left first.
std::vector<Label> timeLabels(const PlotLayout& layout, int width);

}  // namespace plot
