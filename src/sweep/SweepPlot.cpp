/*
 * Paints a PlotTable either as a heatmap or as a line with a band, and returns the image with the
 * pixel geometry of what was drawn. Both kinds start from a Frame, whose header fixes where the
 * free area begins, then measure their labels to find the margins, and refuse the picture if too
 * few pixels remain. Painting follows from that layout: data, labels, axis titles and a key. The
 * order matters, because the width left for the data decides whether the labels across are turned,
 * which in turn decides the height left.
 */
#include "sweep/SweepPlot.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

namespace sweep {

namespace {

const QColor kBackground(Qt::white);
const QColor kInk(0x20, 0x20, 0x20);
const QColor kQuietInk(0x5a, 0x5a, 0x5a);
const QColor kAxis(0x40, 0x40, 0x40);
const QColor kGridLine(0xe4, 0xe4, 0xe4);
// No data: grey, hatched, so that it never reads as a value of the scale, which has no grey.
const QColor kNoData(0xe6, 0xe6, 0xe6);
const QColor kHatch(0xa6, 0xa6, 0xa6);
const QColor kLine(0x1f, 0x6f, 0xb4);
const QColor kBand(0xc4, 0xda, 0xee);

// The viridis map at eleven even steps: perceptually even, readable with the common colour
// blindnesses, and darker to lighter from low to high.
constexpr std::array<std::array<int, 3>, 11> kScale{{{0x44, 0x01, 0x54},
                                                     {0x48, 0x24, 0x75},
                                                     {0x41, 0x44, 0x87},
                                                     {0x35, 0x5f, 0x8d},
                                                     {0x2a, 0x78, 0x8e},
                                                     {0x21, 0x91, 0x8c},
                                                     {0x22, 0xa8, 0x84},
                                                     {0x44, 0xbf, 0x70},
                                                     {0x7a, 0xd1, 0x51},
                                                     {0xbd, 0xdf, 0x26},
                                                     {0xfd, 0xe7, 0x25}}};

// Longest label drawn whole, in multiples of the font size; longer ones (configuration file
// paths) lose their middle.
constexpr int kLabelEms = 14;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The fonts of one picture, sized to it: a 900 × 700 picture gets 14-pixel text.
struct Fonts {
    // The shorter side sets the size, held between 10 and 40 pixels. At 900 × 700 that is 700 / 50
    // = 14 for the body, 12 for the small font and 18 for the title.
    explicit Fonts(int width, int height) {
        size = std::clamp(std::min(width, height) / 50, 10, 40);
        body = QFont(QStringLiteral("DejaVu Sans"));
        body.setPixelSize(size);
        body.setStyleStrategy(QFont::PreferAntialias);
        small = body;
        small.setPixelSize(std::max(9, size * 9 / 10));
        title = body;
        title.setPixelSize(size * 4 / 3);
        title.setBold(true);
    }
    int size;
    QFont body;
    QFont small;
    QFont title;
};

// Values for a scale from `low` to `high`: a step of 1, 2 or 5 times a power of ten that gives
// at most `most` marks, and the marks within the range.
struct Ticks {
    // Kept with the marks because tickText takes its number of decimals from the step, not from
    // the value.
    double step = 1;
    std::vector<double> values;
};

double niceStep(double range, int most) {
    const double raw = range / std::max(1, most);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) return factor * power;
    // Reached only if rounding in the logarithm or the power leaves ten times the power just short
    // of raw.
    return 10 * power;
}

Ticks ticksWithin(double low, double high, int most) {
    Ticks ticks;
    // A range without width gets a single mark. Its step is the power of ten at or below the
    // value's size, 100 for 250, and 1 for zero, which has no finite logarithm.
    if (!(high > low)) {
        ticks.values = {low};
        ticks.step = std::abs(low) > 0 ? std::pow(10.0, std::floor(std::log10(std::abs(low)))) : 1;
        return ticks;
    }
    ticks.step = niceStep(high - low, most);
    // Marks are multiples of the step, not offsets from `low`: 0.13 to 0.92 with `most` 8 has step
    // 0.1 and marks 0.2 to 0.9. The slack of a billionth of a step keeps a mark that lies on
    // either end when rounding pushes it slightly outside.
    for (double v = std::ceil(low / ticks.step - 1e-9) * ticks.step; v <= high + ticks.step * 1e-9; v += ticks.step)
        ticks.values.push_back(std::abs(v) < ticks.step * 1e-9 ? 0.0 : v);
    return ticks;
}

// A mark's number with as many decimals as its step needs, written the same in every locale
// (the application has set the user's locale by now, which printf would follow).
QString tickText(double value, double step) {
    // A step of 0.05 has a logarithm of about −1.3, floored to −2, hence 2 decimals; a step of 20
    // gives −1, clamped to 0. The small addition guards powers of ten whose logarithm comes out a
    // hair too low, which would add a decimal.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    char out[64];
    const auto [end, error] = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(out, static_cast<int>(end - out));
}

QString elided(const QFont& font, const QString& label, int width) {
    return QFontMetrics(font).elidedText(label, Qt::ElideMiddle, width);
}

int widest(const QFont& font, const QStringList& labels) {
    const QFontMetrics metrics(font);
    int most = 0;
    for (const QString& label : labels) most = std::max(most, metrics.horizontalAdvance(label));
    return most;
}

// `label` drawn reading upwards, centred on `centre`.
void drawUpwards(QPainter& painter, QPointF centre, const QString& label) {
    // Measured with the painter's current font, so the caller sets the font before calling.
    const QFontMetrics metrics(painter.font());
    const int length = metrics.horizontalAdvance(label) + 2;
    painter.save();
    painter.translate(centre);
    painter.rotate(-90);
    painter.drawText(QRectF(-length / 2.0, -metrics.height() / 2.0, length, metrics.height()), Qt::AlignCenter, label);
    painter.restore();
}

// Leaves the painter as it was: the clip that trims the diagonals to the area ends with restore.
// The lines lean right as they rise, so the first ones start a full height to the left of the
// area; otherwise its upper left corner would stay bare.
void hatch(QPainter& painter, const QRect& area, int spacing) {
    painter.save();
    painter.fillRect(area, kNoData);
    painter.setClipRect(area);
    painter.setPen(QPen(kHatch, 1));
    for (int offset = -area.height(); offset < area.width(); offset += spacing)
        painter.drawLine(QPointF(area.left() + offset, area.bottom() + 1), QPointF(area.left() + offset + area.height() + 1, area.top()));
    painter.restore();
}

// Returns parts + 1 edges, and neighbours share one, so there are no gaps or overlaps. Rounding i
// × length / parts afresh keeps errors from adding up: 100 pixels in 3 parts give 0, 33, 67, 100.
// A negative length gives descending edges, which the heatmap uses for its rows.
std::vector<int> evenEdges(int from, int length, int parts) {
    std::vector<int> edges;
    for (int i = 0; i <= parts; ++i)
        edges.push_back(from + static_cast<int>(std::lround(static_cast<double>(i) * length / parts)));
    return edges;
}

// What the lines under the title say: `first` if given, then the parameters every run drawn
// shares, each as one item that a line break does not split.
std::vector<std::string> subtitleOf(const PlotTable& table, std::string first = {}) {
    // The heatmap passes the number of starts as `first`; the line picture leaves it out because
    // its legend says it.
    std::vector<std::string> items;
    if (!first.empty()) items.push_back(std::move(first));
    for (const auto& [name, value] : table.fixed) items.push_back(name + " " + value);
    return items;
}

// Gives "mean of 5 starts" when the cells with data agree and "mean of 3 to 5 starts" when they
// differ. The singular depends on the larger number, so "1 to 5" still takes the plural.
std::string startsText(const PlotTable& table) {
    const auto [fewest, most] = table.startsRange();
    const std::string count = fewest == most ? std::to_string(most) : std::to_string(fewest) + " to " + std::to_string(most);
    return "mean of " + count + (most == 1 ? " start" : " starts");
}

// The parts of a picture that both kinds share: the title and the line of fixed parameters on
// top, the axis titles, and the labels of the parameter values across. The plot area is what
// is left in between.
struct Frame {
    // Declared before the image and the margin, and the margin is one font size. `top` means
    // nothing until drawHeader has run, so both drawing functions call it before they lay anything
    // out.
    Fonts fonts;
    QImage image;
    int top = 0;  ///< first row below the title lines
    int margin = 0;

    explicit Frame(const PictureOptions& options)
        : fonts(options.width, options.height), image(options.width, options.height, QImage::Format_RGB32) {
        // A new QImage has undefined pixels, so the background must be filled before painting.
        image.fill(kBackground);
        margin = fonts.size;
    }

    void drawHeader(QPainter& painter, const std::string& title, const std::vector<std::string>& subtitle) {
        top = margin;
        const int width = image.width() - 2 * margin;
        if (!title.empty()) {
            painter.setFont(fonts.title);
            painter.setPen(kInk);
            const int height = QFontMetrics(fonts.title).height();
            painter.drawText(QRect(margin, top, width, height), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(fonts.title).elidedText(text(title), Qt::ElideRight, width));
            top += height + fonts.size / 4;
        }
        // The items fill at most two lines; what does not fit ends the second in "...".
        const QFontMetrics small(fonts.small);
        const QString separator = QStringLiteral("  \u00b7  ");
        QStringList lines;
        for (const std::string& item : subtitle) {
            const QString part = text(item);
            // The first item opens a line however wide it is. Once there are two lines the width
            // is no longer tested: later items are appended to the second, and elidedText cuts it
            // when it is drawn.
            if (!lines.isEmpty() && (lines.size() == 2 || small.horizontalAdvance(lines.back() + separator + part) <= width))
                lines.back() += separator + part;
            else
                lines << part;
        }
        painter.setFont(fonts.small);
        painter.setPen(kQuietInk);
        for (const QString& line : lines) {
            painter.drawText(QRect(margin, top, width, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             small.elidedText(line, Qt::ElideRight, width));
            top += small.height();
        }
        top += fonts.size;
    }
};

// How the labels of x fit under `columns` columns of `width` pixels each: across when they fit,
// else reading upwards, and every so many when even that crowds them.
struct AcrossLabels {
    QStringList labels;
    bool upwards = false;
    int every = 1;
    int height = 0;  ///< pixels below the axis that the labels take

    // Decides the layout once, so that the caller can reserve `height` before anything is drawn.
    // `columnWidth` must be above 0, as it is a divisor; the callers make sure of at least 2
    // pixels.
    AcrossLabels(const Fonts& fonts, const PlotAxis& axis, double columnWidth) {
        // The cap also bounds the height of turned labels: at a 14-pixel font none is wider than
        // 14 × 14 = 196 pixels.
        for (const std::string& label : axis.labels) labels << elided(fonts.body, text(label), kLabelEms * fonts.size);
        const QFontMetrics metrics(fonts.body);
        const int longest = widest(fonts.body, labels);
        // Half a font size is added so that neighbouring labels keep a space between them.
        upwards = longest + fonts.size / 2 > columnWidth;
        // Turned labels take one text height across. With 17-pixel text and 5-pixel columns, 17 /
        // 5 rounds up to 4, so every fourth label is written.
        if (upwards) every = std::max(1, static_cast<int>(std::ceil(metrics.height() / columnWidth)));
        height = upwards ? longest : metrics.height();
    }

    // The labels under the columns centred at `centres`, the first row below the axis at `axisY`.
    void draw(QPainter& painter, const Fonts& fonts, const std::vector<double>& centres, int axisY) const {
        const QFontMetrics metrics(fonts.body);
        const int tick = fonts.size / 3;
        painter.setFont(fonts.body);
        // `centres` needs an entry for each label. Values whose label is skipped still get their
        // tick mark.
        for (int i = 0; i < labels.size(); ++i) {
            const double x = centres[static_cast<std::size_t>(i)];
            painter.setPen(kAxis);
            painter.drawLine(QPointF(x, axisY), QPointF(x, axisY + tick));
            if (i % every != 0) continue;
            painter.setPen(kInk);
            if (!upwards) {
                // The box is four times the longest allowed label and centred on x, so it sets the
                // position without limiting the text.
                painter.drawText(QRectF(x - 2 * fonts.size * kLabelEms, axisY + tick, 4 * fonts.size * kLabelEms, metrics.height()),
                                 Qt::AlignHCenter | Qt::AlignTop, labels[i]);
                continue;
            }
            painter.save();
            painter.translate(x, axisY + tick + 2);
            painter.rotate(-90);
            // After the turn, the painter's x axis points up the picture, so negative x lies below
            // the axis. The box reaches down by the label height, and aligning right puts the end
            // of each label next to its tick.
            painter.drawText(QRectF(-height - 2, -metrics.height() / 2.0, height + 2, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                             labels[i]);
            painter.restore();
        }
    }
};

// Shared by both pictures when a value would get fewer than 2 pixels along its axis.
support::Error tooSmall(const PlotAxis& axis, std::string_view direction) {
    return support::fail("a picture of this size has too few pixels for the " + std::to_string(axis.size()) + " values of " +
                         axis.name + " " + std::string(direction) + "; make it larger with --size");
}

}  // namespace

QColor scaleColour(double t) {
    // NaN is replaced first because clamp would let it through, and the conversion to an index
    // below needs a finite number.
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    // The scale has ten intervals between its eleven colours. For t = 0.25, `at` is 2.5, halfway
    // between entries 2 and 3, which mixes to (59, 82, 138).
    const double at = t * (kScale.size() - 1);
    // Stops at the last interval, so t = 1 gives low 9 and f 1 instead of reading past the final
    // colour.
    const std::size_t low = std::min(static_cast<std::size_t>(at), kScale.size() - 2);
    const double f = at - static_cast<double>(low);
    int rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(std::lround(kScale[low][c] + f * (kScale[low + 1][c] - kScale[low][c])));
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Row edges run from the bottom up, so the upper edge of row y is rowEdges[y + 1]. A QRect built
// from two points includes both, hence the −1: edges 0 and 33 cover pixels 0 to 32, and the next
// cell starts at 33.
QRect HeatmapPicture::cell(int xIndex, int yIndex) const {
    const auto x = static_cast<std::size_t>(xIndex);
    const auto y = static_cast<std::size_t>(yIndex);
    return QRect(QPoint(columnEdges[x], rowEdges[y + 1]), QPoint(columnEdges[x + 1] - 1, rowEdges[y] - 1));
}

// The table must have a y axis. Returns an error if the cells would be under 2 pixels wide or
// high; otherwise the picture also carries the cell edges and the rectangle of the colour scale.
support::Result<HeatmapPicture> drawHeatmap(const PlotTable& table, const PictureOptions& options) {
    assert(table.y && "a heatmap has a parameter up");
    const PlotAxis& across = table.x;
    const PlotAxis& up = *table.y;
    Frame frame(options);
    const Fonts& fonts = frame.fonts;
    // Declared after the frame, so on an early return the painter is destroyed before the image it
    // paints on.
    QPainter painter(&frame.image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    frame.drawHeader(painter, options.title.value_or(table.valueName + " over " + across.name + " and " + up.name),
                     subtitleOf(table, startsText(table)));

    // The colour scale's range and marks.
    double low = std::numeric_limits<double>::infinity();
    // Starting from opposite infinities lets the first cell with data set both ends.
    double high = -low;
    bool anyEmpty = false;
    for (const PlotCell& cell : table.cells) {
        anyEmpty = anyEmpty || cell.empty();
        // An empty cell holds a mean of 0 that stands for nothing; counting it would stretch the
        // scale down to 0.
        if (cell.empty()) continue;
        low = std::min(low, cell.mean);
        high = std::max(high, cell.mean);
    }

    const QFontMetrics body(fonts.body);
    QStringList upLabels;
    for (const std::string& label : up.labels) upLabels << elided(fonts.body, text(label), kLabelEms * fonts.size);
    const int gap = fonts.size / 2;
    const int tick = fonts.size / 3;
    // From the edge inwards: margin, turned axis title, gap, the widest label, tick. Measuring the
    // labels after eliding keeps a long path from eating up the grid.
    const int left = frame.margin + body.height() + gap + widest(fonts.body, upLabels) + tick + 2;
    const int barWidth = fonts.size * 3 / 2;
    const Ticks marks = ticksWithin(low, high, 8);
    QStringList markLabels;
    for (double value : marks.values) markLabels << tickText(value, marks.step);
    const int scaleLabels = widest(fonts.body, markLabels);
    const int noDataWidth = fonts.size + gap + body.horizontalAdvance(QStringLiteral("no data"));
    // Takes the wider of the colour scale with its labels and turned title, and the "no data" key.
    // The key's width is counted even if no cell is empty, so the grid's width does not depend on
    // it.
    const int right = frame.margin + std::max(gap + barWidth + tick + gap + scaleLabels + gap + body.height(), gap + noDataWidth) + gap;
    const int gridWidth = frame.image.width() - left - right;
    if (gridWidth < 2 * across.size()) return tooSmall(across, "across");
    // Can only be built now, since it needs the column width; its height then goes into the bottom
    // margin.
    const AcrossLabels acrossLabels(fonts, across, static_cast<double>(gridWidth) / across.size());
    const int bottom = frame.margin + body.height() + gap + acrossLabels.height + tick + 2;
    const int gridHeight = frame.image.height() - frame.top - bottom;
    if (gridHeight < 2 * up.size()) return tooSmall(up, "up");

    HeatmapPicture picture;
    picture.columnEdges = evenEdges(left, gridWidth, across.size());
    // Starts at the bottom with a negative height, so the first value of y is the lowest row.
    picture.rowEdges = evenEdges(frame.top + gridHeight, -gridHeight, up.size());
    const QRect grid(left, frame.top, gridWidth, gridHeight);

    // The cells, then the values' labels along both sides.
    const int hatchSpacing = std::max(4, fonts.size / 2);
    for (int yi = 0; yi < up.size(); ++yi) {
        for (int xi = 0; xi < across.size(); ++xi) {
            // Means map linearly onto the colours: between 2 and 6, a mean of 3 gets t = 0.25. If
            // the means are all equal there is no range to divide by, and the cells take the
            // middle shade.
            const PlotCell& cell = table.at(xi, yi);
            const QRect area = picture.cell(xi, yi);
            if (cell.empty())
                hatch(painter, area, hatchSpacing);
            else
                painter.fillRect(area, scaleColour(high > low ? (cell.mean - low) / (high - low) : 0.5));
        }
    }
    // Halfway between the rounded edges, so ticks sit in the middle of the cells as drawn, not of
    // their ideal widths.
    std::vector<double> centres;
    for (int xi = 0; xi < across.size(); ++xi)
        centres.push_back((picture.columnEdges[static_cast<std::size_t>(xi)] + picture.columnEdges[static_cast<std::size_t>(xi) + 1]) / 2.0);
    acrossLabels.draw(painter, fonts, centres, grid.bottom() + 1);

    const double rowHeight = static_cast<double>(gridHeight) / up.size();
    // Rows lower than the text skip labels: 17-pixel text on 6-pixel rows gives 3, so every third
    // row is named while the ticks all remain.
    const int upEvery = std::max(1, static_cast<int>(std::ceil(body.height() / rowHeight)));
    painter.setFont(fonts.body);
    for (int yi = 0; yi < up.size(); ++yi) {
        const double y = (picture.rowEdges[static_cast<std::size_t>(yi)] + picture.rowEdges[static_cast<std::size_t>(yi) + 1]) / 2.0;
        painter.setPen(kAxis);
        painter.drawLine(QPointF(left - tick - 1, y), QPointF(left - 1, y));
        if (yi % upEvery != 0) continue;
        painter.setPen(kInk);
        painter.drawText(QRectF(frame.margin, y - body.height() / 2.0, left - tick - 3 - frame.margin, body.height()),
                         Qt::AlignRight | Qt::AlignVCenter, upLabels[yi]);
    }

    // Axis titles.
    painter.setPen(kInk);
    painter.setFont(fonts.body);
    painter.drawText(QRect(left, frame.image.height() - frame.margin - body.height(), gridWidth, body.height()), Qt::AlignCenter,
                     text(across.name));
    drawUpwards(painter, QPointF(frame.margin + body.height() / 2.0, grid.center().y()), text(up.name));

    // The colour scale: one row of pixels per shade, the top row the highest mean.
    picture.scale = QRect(grid.right() + 1 + gap, grid.top(), barWidth, gridHeight);
    // With 201 rows, row 0 has t = 1, row 50 has 0.75 and row 200 has 0. When the means are equal
    // the whole bar takes the same middle shade as the cells.
    const int scaleRows = picture.scale.height();
    for (int row = 0; row < scaleRows; ++row) {
        const double t = scaleRows > 1 ? 1.0 - static_cast<double>(row) / (scaleRows - 1) : 0.5;
        painter.fillRect(QRect(picture.scale.left(), picture.scale.top() + row, barWidth, 1),
                         scaleColour(high > low ? t : 0.5));
    }
    for (std::size_t i = 0; i < marks.values.size(); ++i) {
        const double value = marks.values[i];
        // The inverse of the bar's shading, so a mark points at its own colour: for means from 2
        // to 6 and 201 rows, the value 3 lies 50 rows above the last. The 0.5 added when drawing
        // moves it to the middle of that pixel row.
        const double y = high > low ? picture.scale.bottom() - (value - low) / (high - low) * (scaleRows - 1) : picture.scale.center().y();
        painter.setPen(kAxis);
        painter.drawLine(QPointF(picture.scale.right() + 1, y + 0.5), QPointF(picture.scale.right() + 1 + tick, y + 0.5));
        painter.setPen(kInk);
        painter.drawText(QRectF(picture.scale.right() + 1 + tick + gap, y + 0.5 - body.height() / 2.0, scaleLabels + gap, body.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, markLabels[static_cast<int>(i)]);
    }
    drawUpwards(painter, QPointF(frame.image.width() - frame.margin - body.height() / 2.0, grid.center().y()),
                elided(fonts.body, text("mean " + table.valueName), gridHeight));
    // The hatched key appears only if a cell has no data. It stands under the colour scale, in the
    // strip beside the labels across.
    if (anyEmpty) {
        const QRect swatch(picture.scale.left(), grid.bottom() + 1 + tick + gap, fonts.size, fonts.size);
        hatch(painter, swatch, std::max(3, fonts.size / 3));
        painter.setPen(kInk);
        painter.drawText(QRect(swatch.right() + 1 + gap, swatch.top() - body.height(), noDataWidth, 3 * body.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("no data"));
    }
    // The painter must let go of the image before the image is moved out of the frame.
    painter.end();
    picture.image = std::move(frame.image);
    return picture;
}

// Draws the cells at y index 0, one point per value of x. Returns an error when there are too few
// pixels across or up; otherwise the picture also carries the plot rectangle and the pixel column
// of each point.
support::Result<LinePicture> drawLine(const PlotTable& table, const PictureOptions& options) {
    const PlotAxis& across = table.x;
    Frame frame(options);
    const Fonts& fonts = frame.fonts;
    QPainter painter(&frame.image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    frame.drawHeader(painter, options.title.value_or(table.valueName + " over " + across.name), subtitleOf(table));

    // The legend, on a line of its own under the title.
    const QFontMetrics body(fonts.body);
    const int gap = fonts.size / 2;
    const int tick = fonts.size / 3;
    // Marker and line grow with the font but keep a visible minimum: a 14-pixel font gives a
    // radius of 4.2 and a width of 2.24, a 10-pixel one 3 and 2.
    const double radius = std::max(3.0, fonts.size * 0.3);
    const double lineWidth = std::max(2.0, fonts.size * 0.16);

    // The value scale covers every run, the band as well as the means.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const PlotCell& cell : table.cells) {
        if (cell.empty()) continue;
        low = std::min(low, cell.min);
        high = std::max(high, cell.max);
    }
    // When all runs have one value the scale is widened around it, by a tenth of its size or at
    // least 1: 50 gives 45 to 55, and 3 gives 2 to 4. Without this, yOf would divide by zero.
    if (!(high > low)) {
        const double spread = std::max(1.0, std::abs(low) * 0.1);
        low -= spread;
        high += spread;
    }
    // A first pass finds a step, and the ends are rounded outwards to multiples of it: 0.13 to
    // 0.92 has step 0.2 and becomes 0 to 1. The marks are then computed again, because the wider
    // range may call for another step.
    const Ticks rough = ticksWithin(low, high, 6);
    const double scaleLow = std::floor(low / rough.step + 1e-9) * rough.step;
    const double scaleHigh = std::ceil(high / rough.step - 1e-9) * rough.step;
    const Ticks marks = ticksWithin(scaleLow, scaleHigh, 6);
    QStringList markLabels;
    for (double value : marks.values) markLabels << tickText(value, marks.step);

    // Takes back half of the space that drawHeader left below the title lines, to bring the legend
    // closer to them.
    const int legendTop = frame.top - fonts.size / 2;
    const int left = frame.margin + body.height() + gap + widest(fonts.body, markLabels) + tick + 2;
    const int right = frame.margin + fonts.size;
    const int plotWidth = frame.image.width() - left - right;
    if (plotWidth < 2 * across.size()) return tooSmall(across, "across");
    const AcrossLabels acrossLabels(fonts, across, static_cast<double>(plotWidth) / across.size());
    const int plotTop = legendTop + body.height() + fonts.size;
    const int bottom = frame.margin + body.height() + gap + acrossLabels.height + tick + 2;
    const int plotHeight = frame.image.height() - plotTop - bottom;
    // Requires room for four lines of text, below which the value marks would crowd each other.
    if (plotHeight < 4 * body.height()) return support::fail("a picture of this size has too few pixels up; make it larger with --size");

    LinePicture picture;
    picture.plot = QRect(left, plotTop, plotWidth, plotHeight);
    // Pixel centres: a value at the bottom of the scale lies on the middle of the plot's last row.
    const auto yOf = [&](double value) {
        // With the last row at 500, a height of 401 and a scale from 0 to 1, the value 0.5 lies at
        // 500.5 − 200 = 300.5 and the value 1 at 100.5, the middle of the top row.
        return picture.plot.bottom() + 0.5 - (value - scaleLow) / (scaleHigh - scaleLow) * (plotHeight - 1);
    };
    std::vector<double> centres;
    for (int i = 0; i < across.size(); ++i) {
        // Points are spaced evenly by index, whatever the distance between their numbers, so x
        // values 1, 2 and 10 stand equally far apart. Four values over 400 pixels lie at 50, 150,
        // 250 and 350 from the left.
        const int x = left + static_cast<int>(std::lround((i + 0.5) * plotWidth / across.size()));
        picture.pointColumns.push_back(x);
        centres.push_back(x + 0.5);
    }

    // Grid lines and the value marks.
    painter.setFont(fonts.body);
    for (std::size_t i = 0; i < marks.values.size(); ++i) {
        // Snapped to the middle of a pixel row, because antialiasing would smear a one-pixel line
        // over two rows.
        const double y = std::floor(yOf(marks.values[i])) + 0.5;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(left, y), QPointF(picture.plot.right() + 1, y));
        painter.setPen(kAxis);
        painter.drawLine(QPointF(left - tick - 1, y), QPointF(left - 1, y));
        painter.setPen(kInk);
        painter.drawText(QRectF(frame.margin, y - body.height() / 2.0, left - tick - 3 - frame.margin, body.height()),
                         Qt::AlignRight | Qt::AlignVCenter, markLabels[static_cast<int>(i)]);
    }

    // The band from the lowest to the highest run, then the means over it.
    QPolygonF band;
    QPolygonF means;
    for (int i = 0; i < across.size(); ++i) {
        const PlotCell& cell = table.at(i);
        // A point without data is left out, so the line and the band run straight from the point
        // before it to the one after.
        if (cell.empty()) continue;
        band << QPointF(centres[static_cast<std::size_t>(i)], yOf(cell.max));
        means << QPointF(centres[static_cast<std::size_t>(i)], yOf(cell.mean));
    }
    // Going back along the lowest values closes the outline: two points give max 0, max 1, min 1,
    // min 0. In forward order the polygon would cross itself.
    for (int i = across.size() - 1; i >= 0; --i) {
        const PlotCell& cell = table.at(i);
        if (!cell.empty()) band << QPointF(centres[static_cast<std::size_t>(i)], yOf(cell.min));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBand);
    // With one point, band[0] is its highest value and band[1] its lowest, which the bar in the
    // second branch relies on. With none, nothing is drawn.
    if (means.size() > 1) {
        painter.drawPolygon(band);
    } else if (means.size() == 1) {
        // A single point has no width to spread over: its band is a bar as wide as its marker.
        painter.drawRect(QRectF(QPointF(band[0].x() - 2 * radius, band[0].y()), QPointF(band[1].x() + 2 * radius, band[1].y())));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLine, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(means);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLine);
    for (const QPointF& point : means) painter.drawEllipse(point, radius, radius);
    painter.setBrush(Qt::NoBrush);

    // Axes, labels and titles.
    painter.setPen(QPen(kAxis, 1));
    // Half a pixel left of the plot is the middle of the column just outside it, so the axis line
    // is sharp and does not cover data.
    painter.drawLine(QPointF(left - 0.5, plotTop), QPointF(left - 0.5, picture.plot.bottom() + 0.5));
    painter.drawLine(QPointF(left - 0.5, picture.plot.bottom() + 0.5), QPointF(picture.plot.right() + 1, picture.plot.bottom() + 0.5));
    acrossLabels.draw(painter, fonts, centres, picture.plot.bottom() + 1);
    painter.setPen(kInk);
    painter.setFont(fonts.body);
    painter.drawText(QRect(left, frame.image.height() - frame.margin - body.height(), plotWidth, body.height()), Qt::AlignCenter,
                     text(across.name));
    drawUpwards(painter, QPointF(frame.margin + body.height() / 2.0, picture.plot.center().y()),
                elided(fonts.body, text(table.valueName), plotHeight));

    // Legend: a sample of the line with its marker, and of the band.
    const double legendY = legendTop + body.height() / 2.0;
    const double sample = 2.0 * fonts.size;
    // Moves to the right as the legend's parts are placed, so each sample and text starts after
    // the measured width of the one before.
    double x = left;
    painter.setPen(QPen(kLine, lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, legendY), QPointF(x + sample, legendY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLine);
    painter.drawEllipse(QPointF(x + sample / 2, legendY), radius, radius);
    painter.setBrush(Qt::NoBrush);
    x += sample + gap;
    const QString meanLabel = text(startsText(table));
    painter.setPen(kInk);
    painter.drawText(QRectF(x, legendTop, body.horizontalAdvance(meanLabel) + 2, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     meanLabel);
    x += body.horizontalAdvance(meanLabel) + 2 * fonts.size;
    painter.fillRect(QRectF(x, legendY - fonts.size / 2.0, sample, fonts.size), kBand);
    x += sample + gap;
    const QString bandLabel = QStringLiteral("from the lowest to the highest start");
    painter.setPen(kInk);
    painter.drawText(QRectF(x, legendTop, body.horizontalAdvance(bandLabel) + 2, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     bandLabel);
    // As in drawHeatmap, painting ends before the image is moved out.
    painter.end();
    picture.image = std::move(frame.image);
    return picture;
}

}  // namespace sweep
