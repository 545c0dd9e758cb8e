#include "plot/PlotterCore.h"

#include "graphics/Painter.h"
#include "graphics/Path.h"
#include "support/Trace.h"

#include <QFont>

#include <algorithm>
#include <cstddef>

namespace plot {

namespace {

constexpr graphics::Color kBackgroundColor = graphics::kWhite;
constexpr graphics::Color kAxisColor = graphics::kGrey;
constexpr graphics::Color kLabelColor = graphics::kBlack;

// One trace: a line through its points, or, grouped, the area between them and the horizontal axis.
void drawSeries(graphics::Painter& painter, graphics::Path& path, const Series& series, const PlotLayout& layout,
                double maxVal) {
    const std::span<const double> values = series.values;
    if (values.empty()) return;
    const std::size_t group = static_cast<std::size_t>(layout.samplesPerColumn);
    double x = kVerticalAxisSpace;
    for (std::size_t start = 0; start < values.size(); start += group) {
        const std::size_t end = std::min(start + group, values.size());
        const double v = *std::max_element(values.begin() + start, values.begin() + end);
        const double y = towardZero<int>(kHorizontalAxisSpace + v * layout.plotHeight / maxVal);
        if (start == 0) {
            path.moveTo({x, y});
        } else {
            path.lineTo({x, y});
        }
        x += layout.pixelsPerSample;
    }
    painter.setColor(series.color);
    if (series.dashed) {
        painter.setDashed(true);
        painter.stroke(path);
        painter.setDashed(false);
    } else if (layout.isGrouped()) {
        path.lineTo({x - layout.pixelsPerSample, double(kHorizontalAxisSpace)});
        path.lineTo({double(kVerticalAxisSpace), double(kHorizontalAxisSpace)});
        path.close();
        painter.fill(path);
    } else {
        painter.stroke(path);
    }
    path.removeAllPoints();
}

void drawLabels(graphics::Painter& painter, const std::vector<Label>& labels, const QFont& font) {
    for (const Label& label : labels) painter.drawText(label.text, label.x, label.y, font);
}

}  // namespace

graphics::Picture PlotterCore::draw(std::span<const Series> series) {
    const PlotLayout layout = PlotLayout::of(width_, height_, sizeValues_);
    maxTimeSeriesPlotted_ = layout.maxTimeSeriesPlotted;
    if (tracesValueStep_) {
        support::trace("Salto amplitud de %lf, con una cantidad maxima de %lf", valueStep(maxVal_), maxVal_);
    }

    graphics::Picture picture(width_, height_);
    if (picture.isEmpty()) return picture;
    graphics::Painter painter(picture);
    painter.setColor(kBackgroundColor);
    painter.fillRect(0, 0, width_, height_);

    // Without a value scale (maxVal 0: an empty or all-zero history) every trace would lie on the
    // horizontal axis, which is drawn over it anyway; skipping them avoids dividing by zero.
    const bool hasScale = valueStep(maxVal_) > 0.0;
    graphics::Path path;
    if (layout.hasArea() && hasScale) {
        for (const Series& s : series) drawSeries(painter, path, s, layout, maxVal_);
    }

    // The axes go over the traces so that a trace never hides them.
    painter.setColor(kAxisColor);
    path.moveTo({double(kVerticalAxisSpace), double(height_)});
    path.lineTo({double(kVerticalAxisSpace), double(kHorizontalAxisSpace)});
    path.lineTo({double(width_), double(kHorizontalAxisSpace)});
    painter.stroke(path);
    path.removeAllPoints();

    if (layout.hasArea()) {
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(kFontSize);
        painter.setColor(kLabelColor);
        std::vector<Label> values = valueLabels(maxVal_, layout.plotHeight, height_);
        if (sparseValueLabels_) {
            // Each label kept clears the last one kept by a line of text.
            std::vector<Label> kept;
            for (const Label& label : values)
                if (kept.empty() || label.y - kept.back().y >= kFontSize + 2) kept.push_back(label);
            values = std::move(kept);
        }
        drawLabels(painter, values, font);
        drawLabels(painter, timeLabels(layout, width_), font);
    }
    return picture;
}

}  // namespace plot
