/*
 * Joins two plots into one picture: each is rendered by its own short-lived Panel, which takes its
 * scale from the series it is given, and the two images are then copied one above the other.
 */
#include "plot/ComparisonPlotter.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace plot {

namespace {

// One plot of the pair, with the scale its series need.
class Panel : public PlotterCore {
public:
    Panel(int width, int height) : PlotterCore(false) {
        setWidth(width);
        setHeight(height);
        setSparseValueLabels(true);
    }

    graphics::Picture draw(std::span<const Series> series) {
        std::size_t entries = 0;
        double largest = 0.0;
        for (const Series& s : series) {
            entries = std::max(entries, s.values.size());
            // Starting from 0 and comparing this way skips NaN entries; an all-zero set keeps 0,
            // for which the core draws axes but no traces.
            for (double v : s.values) largest = std::max(largest, v);
        }
        setScale(static_cast<int>(entries), largest);
        return PlotterCore::draw(series);
    }
};

}  // namespace

graphics::Picture ComparisonPlotter::plot(int width, int height, std::span<const Series> first,
                                          std::span<const Series> second, std::span<const double> damage,
                                          graphics::Color damageColor) {
    const int lowerHeight = std::max(height / 3, 0);
    // Taking the remainder leaves no gap row: height 100 gives 33 below and 67 above.
    const int upperHeight = std::max(height - lowerHeight, 0);
    // Copies only the spans and colours, so the callers' entries must stay alive until the draw
    // returns.
    std::vector<Series> populations(first.begin(), first.end());
    for (Series s : second) {
        s.dashed = true;
        // Appended last because draw paints in order, which puts the dashed lines on top.
        populations.push_back(s);
    }
    const graphics::Picture upper = Panel(width, upperHeight).draw(populations);
    const Series difference{damage, damageColor};
    const graphics::Picture lower = Panel(width, lowerHeight).draw({&difference, 1});

    graphics::Picture picture(width, height);
    if (picture.isEmpty()) return picture;
    QPainter painter(&picture.image());
    if (!upper.isEmpty()) painter.drawImage(0, 0, upper.image());
    if (!lower.isEmpty()) painter.drawImage(0, upperHeight, lower.image());
    return picture;
}

}  // namespace plot
