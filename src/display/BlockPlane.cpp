#include "BlockPlane.h"

#include "Painter.h"
#include "Trace.h"

#include <QPointF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace display {
namespace {

// Share of the picture the layout aims to fill.
constexpr double kFactorScreen = 0.65;
// Angle of the slanted rows and of the axis-2 turn: 30 degrees.
constexpr double kSlope = std::numbers::pi / 6;

// The smallest step s >= 1 with n / s <= limit (integer division), none when no step gets
// there. n / s <= limit exactly when s > n / (limit + 1), so the search needs no loop.
std::optional<int> smallestStep(int n, int limit) {
    if (n <= limit) return 1;
    if (limit < 0) return std::nullopt;
    return n / (limit + 1) + 1;
}

int ceilDivide(int n, int d) { return n / d + (n % d > 0 ? 1 : 0); }

// Block sizes and shifts that come out 0 are held at 1 so every block stays visible.
int atLeastOne(int value) { return value == 0 ? 1 : value; }

QPointF at(int x, int y) { return QPointF(x, y); }

}  // namespace

template <int States>
BlockPlane<States>::BlockPlane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis,
                               const Shown& show, const Colors& colors, const Color& border, bool relief,
                               const PlaneVariant& variant)
    : axis_(axis),
      sizeRing_(sizeRing),
      numLines_(numLines),
      show_(show),
      colors_(colors),
      border_(border),
      relief_(relief),
      variant_(variant) {
    layout_.Wu = static_cast<int>(pictureWidth * kFactorScreen);
    layout_.Hu = static_cast<int>(pictureHeight * kFactorScreen);
    support::trace("Dibujando en un rectangulo %d %d\n", layout_.Hu, layout_.Wu);
    if (variant_.traceLatticeSize) support::trace("Altura en celulas %d Ancho en celulas %d\n", numLines, sizeRing);

    // Each layout sets the mosaic counts only once it has got through; until then the plane
    // has no mosaics.
    if (axis == 0 || axis == 1) {
        layOutWall(pictureWidth, pictureHeight);
    } else if (axis == 2 || axis == 3) {
        layOutField(pictureWidth, pictureHeight);
    }
    mosaicColors_.resize(width_, height_);
    support::trace("Salieron %d x %d mosaicos\n", height_, width_);
}

template <int States>
void BlockPlane<States>::layOutWall(int pictureWidth, int pictureHeight) {
    PlaneLayout& f = layout_;
    const bool rising = axis_ == 1;
    const double slope = std::tan(kSlope);
    f.A = static_cast<int>((rising ? pictureWidth : pictureHeight) * 0.6);
    f.T = static_cast<int>(std::floor(f.A * slope));
    f.U = f.Hu - f.T;
    f.D = static_cast<int>(std::floor(std::sqrt(double(f.A) * f.A + double(f.T) * f.T)));

    const std::optional<int> lines = smallestStep(numLines_, f.U);
    const std::optional<int> ring = smallestStep(sizeRing_, f.A);
    if (!lines || !ring) return;
    subsampleLines_ = *lines;
    subsampleRing_ = *ring;
    if (numLines_ <= 0 || sizeRing_ <= 0) return;
    // Rounded up, so the last rows and columns are shown even when the step does not divide.
    const int height = ceilDivide(numLines_, subsampleLines_);
    const int width = ceilDivide(sizeRing_, subsampleRing_);

    f.firstB = std::max(1, f.U / height);
    f.E = std::max(1, f.D / width);
    f.Q = static_cast<int>(std::ceil(slope * f.E));
    // Taller blocks while the wall, with a pixel per row to spare, stays below the top edge;
    // S grows by height + 1 each time, so this ends within pictureHeight / 2 steps.
    auto total = [&](int b) { return b * (height + 1) + width * f.Q; };
    int b = f.firstB;
    while (total(b) + height < pictureHeight) ++b;
    f.B = std::max(1, b - 1);
    f.S = total(f.B);

    const int dX = atLeastOne(f.E / 2) * (rising ? -1 : 1);
    const int dY = atLeastOne(f.Q / 2);
    deltaX_ = dX;
    deltaY_ = dY;
    reverseRow_ = !rising;
    width_ = width;
    height_ = height;

    const int B = f.B;
    const int E = f.E;
    const int Q = f.Q;
    const double lw = variant_.lineWidth;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    front_.reserve(count);
    lid_.reserve(count);
    side_.reserve(count);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            if (!rising) {
                // (x, y) is the top-left corner of the front face.
                const int x = j * E;
                const int y = f.S - B * (i + 1) - j * Q;
                addFaces(quad(at(x, y), at(x, y - B), at(x + E, y - B - Q), at(x + E, y - Q), lw),
                         quad(at(x, y), at(x + dX, y + dY), at(x + dX + E, y + dY - Q), at(x + E, y - Q), lw),
                         quad(at(x + E, y - Q), at(x + E + dX, y - Q + dY), at(x + E + dX, y - Q + dY - B),
                              at(x + E, y - Q - B), lw));
            } else {
                // (x, y) is the bottom-left corner of the front face; the wall ends at the right edge.
                const int x = pictureWidth - E * width + j * E;
                const int y = B * (height - 1 - i) + j * Q;
                addFaces(quad(at(x, y), at(x + E, y + Q), at(x + E, y + Q + B), at(x, y + B), lw),
                         quad(at(x, y + B), at(x + E, y + B + Q), at(x + E + dX, y + B + Q + dY),
                              at(x + dX, y + B + dY), lw),
                         quad(at(x, y), at(x, y + B), at(x + dX, y + B + dY), at(x + dX, y + dY), lw));
            }
        }
    }
}

template <int States>
void BlockPlane<States>::layOutField(int pictureWidth, int pictureHeight) {
    PlaneLayout& f = layout_;
    if (variant_.traceSampling) support::trace("sub lines %d sub ring %d\n", 1, 1);
    const std::optional<int> lines = smallestStep(numLines_, f.Hu);
    const std::optional<int> ring = smallestStep(sizeRing_, f.Wu);
    if (!lines || !ring) return;
    subsampleLines_ = *lines;
    subsampleRing_ = *ring;
    if (variant_.traceSampling) support::trace("despues sub lines %d sub ring %d\n", subsampleLines_, subsampleRing_);
    // Rounded down here: a last, partly filled step of rows or columns is not shown.
    const int height = numLines_ / subsampleLines_;
    const int width = sizeRing_ / subsampleRing_;
    if (height <= 0 || width <= 0) return;

    f.TH = f.Hu / height;
    f.TW = f.Wu / width;
    support::trace("Cuadros de %d %d\n", f.TH, f.TW);
    if (axis_ == 3) {
        // A field that fills less than half the picture gets one pixel more per tile.
        if (height * f.TH < pictureHeight / 2 && height * (f.TH + 1) < pictureHeight) ++f.TH;
        if (width * f.TW < pictureWidth / 2 && width * (f.TW + 1) < pictureWidth) ++f.TW;
    }
    const int TH = f.TH;
    const int TW = f.TW;
    // The faces keep this depth on axis 2 too; there only the picture shift goes straight up.
    const int dX = atLeastOne(TW / 2);
    const int dY = atLeastOne(TH / 2);
    deltaX_ = axis_ == 2 ? 0 : dX;
    deltaY_ = dY;
    reverseRow_ = true;
    width_ = width;
    height_ = height;

    // Axis 2: each corner is turned by 30 degrees about the picture origin, then moved right.
    QTransform turn;
    if (axis_ == 2) {
        turn.translate(pictureWidth * 0.38, 0);
        turn.rotateRadians(kSlope);
    }
    auto corner = [&turn](int x, int y) { return turn.map(QPointF(x, y)); };
    const double lw = variant_.lineWidth;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    front_.reserve(count);
    lid_.reserve(count);
    side_.reserve(count);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            // (x, y) is the bottom-left corner of the square.
            const int x = j * TW;
            const int y = TH * (height - 1 - i);
            addFaces(quad(corner(x, y), corner(x + TW, y), corner(x + TW, y + TH), corner(x, y + TH), lw),
                     quad(corner(x, y + TH), corner(x + TW, y + TH), corner(x + TW + dX, y + TH + dY),
                          corner(x + dX, y + TH + dY), lw),
                     quad(corner(x + TW, y), corner(x + TW + dX, y + dY), corner(x + TW + dX, y + dY + TH),
                          corner(x + TW, y + TH), lw));
        }
    }
}

template <int States>
void BlockPlane<States>::addFaces(Path front, Path lid, Path side) {
    front_.push_back(std::move(front));
    lid_.push_back(std::move(lid));
    side_.push_back(std::move(side));
}

template <int States>
void BlockPlane<States>::changeColors(const automata::Grid& grid) {
    // Sampled rows and columns only grow with i and j, so the first one outside the grid ends
    // the walk.
    for (int i = 0; i < height_; ++i) {
        const int r = std::min(i * subsampleLines_, numLines_ - 1);
        if (r >= grid.rows()) break;
        const automata::Cell* cells = grid[r];
        automata::Cell* mosaics = mosaicColors_[i];
        for (int j = 0; j < width_; ++j) {
            const int c = std::min(j * subsampleRing_, sizeRing_ - 1);
            if (c >= grid.columns()) break;
            mosaics[j] = cells[c];
        }
    }
}

template <int States>
void BlockPlane<States>::drawInImage(Painter& painter) const {
    // Columns outer, rows inner from the bottom up: each block is drawn after those it hides.
    for (int k = 0; k < width_; ++k) {
        const int j = reverseRow_ ? k : width_ - 1 - k;
        for (int i = height_ - 1; i >= 0; --i) {
            const int state = mosaicColors_[i][j];
            if (state < 0 || state >= States || !show_[static_cast<std::size_t>(state)]) continue;
            const std::size_t face = index(i, j);
            painter.setColor(colors_[static_cast<std::size_t>(state)]);
            painter.fill(front_[face]);
            if (relief_) {
                painter.fill(lid_[face]);
                painter.fill(side_[face]);
                painter.setColor(border_);
                painter.stroke(front_[face]);
                painter.stroke(lid_[face]);
                painter.stroke(side_[face]);
            } else if (variant_.outlineFrontsWithoutRelief) {
                painter.setColor(border_);
                painter.stroke(front_[face]);
            }
        }
    }
}

template class BlockPlane<2>;
template class BlockPlane<3>;

}  // namespace display
