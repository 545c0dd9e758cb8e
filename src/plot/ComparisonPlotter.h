// ComparisonPlotter: the plot of two simulations run side by side: both populations on one
// scale, and below them how many cells differ between the two.
#pragma once

#include "plot/PlotterCore.h"

#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <span>

namespace plot {

/// Draws a width × height picture: in its upper two thirds the series of the first simulation
/// and, dashed over them, those of the second, all on the scale of the largest entry; in the
/// lower third the count of differing cells in `damageColor` on a scale of its own.
class ComparisonPlotter {
public:
    graphics::Picture plot(int width, int height, std::span<const Series> first, std::span<const Series> second,
                           std::span<const double> damage, graphics::Color damageColor);
};

}  // namespace plot
