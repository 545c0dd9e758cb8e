#include "plot/PlotLayout.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace plot {

namespace {

constexpr int kMultipliers[] = {5, 4, 3, 2, 1};

bool dividesIntoFiveToTen(double ratio) { return ratio >= 5.0 && ratio <= 10.0; }

// Keeps a label inside the picture: one that would reach past the edge moves back by its size.
double placed(double at, double size, double edge) { return at + size < edge ? at : at - size; }

}  // namespace

int samplesPerColumn(int sizeValues, int plotWidth) {
    if (sizeValues <= 0 || plotWidth <= 0) return 0;
    return towardZero<int>(std::ceil(static_cast<double>(sizeValues) / plotWidth));
}

int pixelsPerSample(int sizeValues, int plotWidth) {
    // An empty history has no spacing of its own; 1 keeps every caller's arithmetic finite.
    if (sizeValues <= 0 || plotWidth <= 0) return 1;
    const int pixels = towardZero<int>(std::floor(static_cast<double>(plotWidth) / sizeValues));
    return pixels == 0 ? 1 : pixels;
}

int maxTimeSeriesPlotted(int sizeValues, int plotWidth) {
    // A history that fits spans one step more than its entries, so its last point gets a label.
    if (pixelsPerSample(sizeValues, plotWidth) > 1) return sizeValues + 1;
    return towardZero<int>(static_cast<double>(samplesPerColumn(sizeValues, plotWidth)) * plotWidth);
}

double valueStep(double maxVal) {
    if (!(maxVal > 0.0) || !std::isfinite(maxVal)) return 0.0;
    for (double base = 0.01; maxVal > base; base *= 10.0) {
        for (int m : kMultipliers) {
            if (dividesIntoFiveToTen(maxVal / (base * m))) return base * m;
        }
    }
    return maxVal;
}

int timeStep(int maxTimeSeriesPlotted) {
    int step = 1;
    for (double base = 1.0; maxTimeSeriesPlotted > base; base *= 10.0) {
        for (int m : kMultipliers) {
            if (dividesIntoFiveToTen(maxTimeSeriesPlotted / (base * m))) {
                step = towardZero<int>(base * m);
                break;
            }
        }
        // A step of 1 found at one power of ten is only a fallback; the next power may do better.
        if (step > 1) break;
    }
    return step;
}

PlotLayout PlotLayout::of(int width, int height, int sizeValues) {
    PlotLayout layout;
    layout.plotWidth = width - kVerticalAxisSpace;
    layout.plotHeight = height - kHorizontalAxisSpace;
    layout.samplesPerColumn = plot::samplesPerColumn(sizeValues, layout.plotWidth);
    layout.pixelsPerSample = plot::pixelsPerSample(sizeValues, layout.plotWidth);
    layout.maxTimeSeriesPlotted = plot::maxTimeSeriesPlotted(sizeValues, layout.plotWidth);
    return layout;
}

int PlotLayout::timeStepPixels() const {
    const int step = timeStep(maxTimeSeriesPlotted);
    // Grouped, a column stands for plotWidth / maxTimeSeriesPlotted of a step; maxTimeSeriesPlotted
    // is then at least plotWidth, so the division is safe.
    if (isGrouped()) return towardZero<int>(step * (static_cast<double>(plotWidth) / maxTimeSeriesPlotted));
    return step * pixelsPerSample;
}

std::vector<Label> valueLabels(double maxVal, int plotHeight, int height) {
    const double step = valueStep(maxVal);
    const double x = 5.0;
    if (step == 0.0) return {{QStringLiteral("0"), x, placed(kHorizontalAxisSpace, kFontSize, height)}};

    const int stepPixels = towardZero<int>(step * plotHeight / maxVal);
    std::vector<Label> labels;
    char text[64];
    int y = kHorizontalAxisSpace;
    // step is at least a tenth of maxVal, so this ends after at most eleven labels.
    for (double value = 0.0; maxVal >= value; value += step, y += stepPixels) {
        if (step < 1000.0) {
            std::snprintf(text, sizeof text, "%d", towardZero<int>(value));
        } else {
            std::snprintf(text, sizeof text, "%.2lfk", value / 1000.0);
        }
        labels.push_back({QString::fromLatin1(text), x, placed(y, kFontSize, height)});
    }
    return labels;
}

std::vector<Label> timeLabels(const PlotLayout& layout, int width) {
    const int step = timeStep(layout.maxTimeSeriesPlotted);
    const int stepPixels = layout.timeStepPixels();
    const double y = kHorizontalAxisSpace - kFontSize - 2;
    // Time labels are taken as 15 pixels wide when kept off the right edge.
    const double labelWidth = 15.0;
    std::vector<Label> labels;
    std::int64_t x = kVerticalAxisSpace;
    for (std::int64_t t = 0; t <= layout.maxTimeSeriesPlotted; t += step, x += stepPixels) {
        labels.push_back({QString::number(t), placed(static_cast<double>(x), labelWidth, width), y});
    }
    return labels;
}

}  // namespace plot
