#include "display/BlockPlane.h"

#include "graphics/Painter.h"
#include "graphics/Picture.h"
#include "support/Trace.h"

#include <QPointF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The part of a picture side the layout aims to fill.
int usable(int side) { return static_cast<int>(side * kFactorScreen); }

// Axes 0 and 1: the horizontal run A of a mosaic row and its drop T at 30 degrees. The run
// follows the picture's width on axis 1 (rising) and its height on axis 0.
struct WallRun {
    int A;
    int T;
};
WallRun wallRun(bool rising, int pictureWidth, int pictureHeight) {
    const int A = static_cast<int>((rising ? pictureWidth : pictureHeight) * 0.6);
    return {A, static_cast<int>(std::floor(A * std::tan(kSlope)))};
}

// Block sizes and shifts that come out 0 are held at 1 so every block stays visible.
int atLeastOne(int value) { return value == 0 ? 1 : value; }

QPointF at(int x, int y) { return QPointF(x, y); }

// Sub-pixel positions per pixel, in each direction, at which blocks are rasterised.
constexpr int kEighths = 8;
// Rasters beyond this many bytes are not kept: blocks that large are few, and drawing their
// faces costs less than holding a raster per position.
constexpr std::size_t kRasterBudget = std::size_t{8} << 20;
// Pixels around a block's corners that its outline and antialiasing may touch.
constexpr int kRasterMargin = 2;

std::int64_t floorDivide(std::int64_t n, std::int64_t d) { return n / d - (n % d != 0 && (n < 0) != (d < 0)); }

// `c` × `a` / 255 for each byte of `c`, rounded as Qt's raster engine rounds its blends.
QRgb byteMultiply(QRgb c, std::uint32_t a) {
    std::uint64_t t = ((std::uint64_t{c} | (std::uint64_t{c} << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return static_cast<QRgb>(t | (t >> 24));
}

// Lays the premultiplied `n` pixels of `from` over `to`, source over.
void layOver(const QRgb* __restrict from, QRgb* __restrict to, int n) {
    for (int u = 0; u < n; ++u) {
        const QRgb pixel = from[u];
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 255) {
            to[u] = pixel;
        } else if (alpha != 0) {
            to[u] = pixel + byteMultiply(to[u], 255 - alpha);
        }
    }
}

}  // namespace

template <int States>
BlockPlane<States>::BlockPlane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis,
                               const Shown& show, const Colors& colors, const graphics::Color& border, bool relief,
                               const PlaneVariant& variant)
    : axis_(axis),
      sizeRing_(sizeRing),
      numLines_(numLines),
      show_(show),
      colors_(colors),
      border_(border),
      relief_(relief),
      variant_(variant) {
    layout_.Wu = usable(pictureWidth);
    layout_.Hu = usable(pictureHeight);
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
    placeStamps(pictureWidth, pictureHeight);
    rasteriseBlocks();
}

template <int States>
void BlockPlane<States>::setRelief(bool relief) {
    if (relief == relief_) return;
    relief_ = relief;
    rasteriseBlocks();
}

template <int States>
void BlockPlane<States>::setColors(const Colors& colors, const graphics::Color& border) {
    colors_ = colors;
    border_ = border;
    rasteriseBlocks();
}

template <int States>
void BlockPlane<States>::placeStamps(int pictureWidth, int pictureHeight) {
    stamps_ = {};
    if (front_.empty()) return;
    const std::size_t count = front_.size();
    // graphics::Picture rows are counted from the top in the raster; a face corner (x, y) lies at
    // (x, H - y) there. A block is placed by the first corner of its front face.
    auto inRaster = [pictureHeight](QPointF p) { return QPointF(p.x(), pictureHeight - p.y()); };
    const QPointF origin = inRaster(front_[0].data()[0]);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const graphics::Path* face : {&front_[0], &lid_[0], &side_[0]}) {
        for (int k = 0; k < face->size(); ++k) {
            const QPointF d = inRaster(face->data()[k]) - origin;
            minX = std::min(minX, d.x());
            maxX = std::max(maxX, d.x());
            minY = std::min(minY, d.y());
            maxY = std::max(maxY, d.y());
        }
    }
    const int padX = kRasterMargin + static_cast<int>(std::ceil(-minX));
    const int padY = kRasterMargin + static_cast<int>(std::ceil(-minY));
    const int width = padX + static_cast<int>(std::ceil(maxX)) + kRasterMargin + 1;
    const int height = padY + static_cast<int>(std::ceil(maxY)) + kRasterMargin + 1;

    std::array<int, kEighths * kEighths> slot;
    slot.fill(-1);
    std::vector<std::uint8_t> positions;
    std::vector<std::uint8_t> position(count);
    std::vector<std::int32_t> left(count);
    std::vector<std::int32_t> top(count);
    for (std::size_t m = 0; m < count; ++m) {
        const QPointF at = inRaster(front_[m].data()[0]);
        const std::int64_t x = std::llround(at.x() * kEighths);
        const std::int64_t y = std::llround(at.y() * kEighths);
        const std::int64_t wholeX = floorDivide(x, kEighths);
        const std::int64_t wholeY = floorDivide(y, kEighths);
        const int code = static_cast<int>((y - wholeY * kEighths) * kEighths + (x - wholeX * kEighths));
        if (slot[static_cast<std::size_t>(code)] < 0) {
            slot[static_cast<std::size_t>(code)] = static_cast<int>(positions.size());
            positions.push_back(static_cast<std::uint8_t>(code));
        }
        position[m] = static_cast<std::uint8_t>(slot[static_cast<std::size_t>(code)]);
        left[m] = static_cast<std::int32_t>(wholeX - padX);
        top[m] = static_cast<std::int32_t>(wholeY - padY);
    }
    const std::size_t bytes = static_cast<std::size_t>(States) * positions.size() * static_cast<std::size_t>(width) *
                              static_cast<std::size_t>(height) * sizeof(QRgb);
    if (bytes > kRasterBudget) return;

    stamps_.pictureWidth = pictureWidth;
    stamps_.pictureHeight = pictureHeight;
    stamps_.width = width;
    stamps_.height = height;
    // Mosaic (0, 0)'s corners, moved so that its origin lands at (padX, padY) in a raster of
    // `height` rows, in the y-up coordinates a graphics::Painter draws in.
    stamps_.shift = QPointF(padX - origin.x(), height - padY - (pictureHeight - origin.y()));
    stamps_.positions = std::move(positions);
    stamps_.position = std::move(position);
    stamps_.left = std::move(left);
    stamps_.top = std::move(top);
    stamps_.pixels.assign(static_cast<std::size_t>(States) * stamps_.positions.size() *
                              static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                          0);
}

template <int States>
void BlockPlane<States>::rasteriseBlocks() {
    if (stamps_.pixels.empty()) return;
    const std::size_t area = static_cast<std::size_t>(stamps_.width) * static_cast<std::size_t>(stamps_.height);
    for (int state = 0; state < States; ++state) {
        if (!show_[static_cast<std::size_t>(state)]) continue;
        for (std::size_t p = 0; p < stamps_.positions.size(); ++p) {
            const int code = stamps_.positions[p];
            // Eighths right and down; down is towards smaller y in the graphics::Painter's coordinates.
            const QTransform move = QTransform::fromTranslate(stamps_.shift.x() + double(code % kEighths) / kEighths,
                                                              stamps_.shift.y() - double(code / kEighths) / kEighths);
            graphics::Path front = front_[0];
            graphics::Path lid = lid_[0];
            graphics::Path side = side_[0];
            front.transform(move);
            lid.transform(move);
            side.transform(move);
            graphics::Picture raster(stamps_.width, stamps_.height);
            {
                graphics::Painter painter(raster);
                drawBlock(painter, state, front, lid, side);
            }
            QRgb* to = stamps_.pixels.data() + (static_cast<std::size_t>(state) * stamps_.positions.size() + p) * area;
            for (int v = 0; v < stamps_.height; ++v)
                std::memcpy(to + static_cast<std::size_t>(v) * static_cast<std::size_t>(stamps_.width),
                            raster.image().constScanLine(v), static_cast<std::size_t>(stamps_.width) * sizeof(QRgb));
        }
    }
}

template <int States>
void BlockPlane<States>::layOutWall(int pictureWidth, int pictureHeight) {
    PlaneLayout& f = layout_;
    const bool rising = axis_ == 1;
    const double slope = std::tan(kSlope);
    const WallRun run = wallRun(rising, pictureWidth, pictureHeight);
    f.A = run.A;
    f.T = run.T;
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
                addFaces(graphics::quad(at(x, y), at(x, y - B), at(x + E, y - B - Q), at(x + E, y - Q), lw),
                         graphics::quad(at(x, y), at(x + dX, y + dY), at(x + dX + E, y + dY - Q), at(x + E, y - Q), lw),
                         graphics::quad(at(x + E, y - Q), at(x + E + dX, y - Q + dY), at(x + E + dX, y - Q + dY - B),
                              at(x + E, y - Q - B), lw));
            } else {
                // (x, y) is the bottom-left corner of the front face; the wall ends at the right edge.
                const int x = pictureWidth - E * width + j * E;
                const int y = B * (height - 1 - i) + j * Q;
                addFaces(graphics::quad(at(x, y), at(x + E, y + Q), at(x + E, y + Q + B), at(x, y + B), lw),
                         graphics::quad(at(x, y + B), at(x + E, y + B + Q), at(x + E + dX, y + B + Q + dY),
                              at(x + dX, y + B + dY), lw),
                         graphics::quad(at(x, y), at(x, y + B), at(x + dX, y + B + dY), at(x + dX, y + dY), lw));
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
            addFaces(graphics::quad(corner(x, y), corner(x + TW, y), corner(x + TW, y + TH), corner(x, y + TH), lw),
                     graphics::quad(corner(x, y + TH), corner(x + TW, y + TH), corner(x + TW + dX, y + TH + dY),
                          corner(x + dX, y + TH + dY), lw),
                     graphics::quad(corner(x + TW, y), corner(x + TW + dX, y + dY), corner(x + TW + dX, y + dY + TH),
                          corner(x + TW, y + TH), lw));
        }
    }
}

template <int States>
void BlockPlane<States>::addFaces(graphics::Path front, graphics::Path lid, graphics::Path side) {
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
void BlockPlane<States>::drawBlock(graphics::Painter& painter, int state, const graphics::Path& front, const graphics::Path& lid,
                                   const graphics::Path& side) const {
    painter.setColor(colors_[static_cast<std::size_t>(state)]);
    painter.fill(front);
    if (relief_) {
        painter.fill(lid);
        painter.fill(side);
        painter.setColor(border_);
        painter.stroke(front);
        painter.stroke(lid);
        painter.stroke(side);
    } else if (variant_.outlineFrontsWithoutRelief) {
        painter.setColor(border_);
        painter.stroke(front);
    }
}

template <int States>
void BlockPlane<States>::drawInImage(graphics::Painter& painter) const {
    // Columns outer, rows inner from the bottom up: each block is drawn after those it hides.
    for (int k = 0; k < width_; ++k) {
        const int j = reverseRow_ ? k : width_ - 1 - k;
        for (int i = height_ - 1; i >= 0; --i) {
            const int state = mosaicColors_[i][j];
            if (state < 0 || state >= States || !show_[static_cast<std::size_t>(state)]) continue;
            const std::size_t face = index(i, j);
            drawBlock(painter, state, front_[face], lid_[face], side_[face]);
        }
    }
}

template <int States>
void BlockPlane<States>::stampInImage(graphics::Picture& picture) const {
    if (!stamps() || picture.width() != stamps_.pictureWidth || picture.height() != stamps_.pictureHeight) {
        graphics::Painter painter(picture);
        drawInImage(painter);
        return;
    }
    QImage& image = picture.image();
    const int pictureWidth = image.width();
    const int pictureHeight = image.height();
    QRgb* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const std::size_t stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb);
    const int width = stamps_.width;
    const int height = stamps_.height;
    const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t positions = stamps_.positions.size();
    // The same order as drawInImage.
    for (int k = 0; k < width_; ++k) {
        const int j = reverseRow_ ? k : width_ - 1 - k;
        for (int i = height_ - 1; i >= 0; --i) {
            const int state = mosaicColors_[i][j];
            if (state < 0 || state >= States || !show_[static_cast<std::size_t>(state)]) continue;
            const std::size_t m = index(i, j);
            const QRgb* raster =
                stamps_.pixels.data() + (static_cast<std::size_t>(state) * positions + stamps_.position[m]) * area;
            const int left = stamps_.left[m];
            const int top = stamps_.top[m];
            // Blocks at the edges reach out of the picture.
            const int firstU = std::max(0, -left);
            const int endU = std::min(width, pictureWidth - left);
            const int firstV = std::max(0, -top);
            const int endV = std::min(height, pictureHeight - top);
            for (int v = firstV; v < endV; ++v) {
                QRgb* line = pixels + static_cast<std::size_t>(top + v) * stride;
                layOver(raster + static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + firstU,
                        line + left + firstU, endU - firstU);
            }
        }
    }
}

template class BlockPlane<2>;
template class BlockPlane<3>;

bool hasIsometricLayout(int axis, int pictureWidth, int pictureHeight) {
    if (axis == 0 || axis == 1) return usable(pictureHeight) >= wallRun(axis == 1, pictureWidth, pictureHeight).T;
    if (axis == 2 || axis == 3) return usable(pictureWidth) >= 1 && usable(pictureHeight) >= 1;
    return false;
}

}  // namespace display
