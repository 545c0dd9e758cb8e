// SweepPlot: a tabulated sweep drawn as a picture, a heatmap over two parameters or a line over
// one with the spread of its starts. QPainter on a QImage; the text needs a QGuiApplication.
#pragma once

#include "sweep/PlotData.h"
#include "support/Result.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

namespace sweep {

/// The picture's size in pixels and its title: none for one made from the table, empty for no
/// title line.
struct PictureOptions {
    int width = 900;
    int height = 700;
    std::optional<std::string> title;
};

/// The heatmap's colour at `t` of its scale, 0 the lowest mean drawn and 1 the highest; `t` is
/// clamped to that range. Dark violet through teal to yellow, so that order reads in grey too.
QColor scaleColour(double t);

/// A drawn heatmap and where its parts are, in the image's pixels (origin top-left).
struct HeatmapPicture {
    QImage image;
    QRect scale;                   ///< the colour bar: top row the highest value, bottom row the lowest
    std::vector<int> columnEdges;  ///< left edge of every column of cells, then the right end
    std::vector<int> rowEdges;     ///< lower end of every row of cells from the first value of y up, then the top

    /// The pixels of the cell of x value `xIndex` and y value `yIndex`.
    QRect cell(int xIndex, int yIndex) const;
};

/// A drawn line plot and where its points are.
struct LinePicture {
    QImage image;
    QRect plot;                     ///< the area inside the axes
    std::vector<int> pointColumns;  ///< the pixel column of every value of x
};

/// The table as cells coloured by their mean, on the scale from the lowest to the highest mean.
/// Needs `table.y`. Refused when the picture has too few pixels for a cell per value.
support::Result<HeatmapPicture> drawHeatmap(const PlotTable& table, const PictureOptions& options);

/// The table's means over x as a line with markers, in a band from each point's lowest to its
/// highest run. Refused when the picture has too few pixels for the values of x.
support::Result<LinePicture> drawLine(const PlotTable& table, const PictureOptions& options);

}  // namespace sweep
