/*
 * Keeps a premultiplied ARGB raster and translates bottom-left coordinates into Qt's top-down
 * rows, so row y is image row height - 1 - y. Writing goes through `scanLine`, which detaches
 * shared pixels first and so leaves copies of the picture unchanged. Blending works on
 * premultiplied values throughout; `pixel` alone converts back.
 */
#include "graphics/Picture.h"

#include <algorithm>
#include <cstring>

namespace graphics {

Picture::Picture(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied) {
    image_.fill(Qt::transparent);
}

Picture Picture::uncleared(int width, int height) {
    // Starting from the empty picture avoids the transparent fill of the sized constructor.
    Picture picture;
    picture.image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
    return picture;
}

QColor Picture::pixel(int x, int y) const {
    return QColor::fromRgba(image_.pixel(x, image_.height() - 1 - y));
}

void Picture::copyShifted(const Picture& previous, int dx, int dy) {
    const int w = width();
    const int h = height();
    // On a mismatch this picture simply stays as it was.
    if (previous.width() != w || previous.height() != h || previous.image_.format() != image_.format()) return;
    // Destination columns whose source column x - dx lies inside.
    const int firstX = std::max(0, dx);
    // With w = 10, dx = 3 fills columns 3 to 9 from 0 to 6, and dx = -3 fills 0 to 6 from 3 to 9.
    const int endX = std::min(w, w + dx);
    if (firstX >= endX) return;
    const std::size_t bytes = static_cast<std::size_t>(endX - firstX) * sizeof(QRgb);
    for (int y = std::max(0, dy); y < std::min(h, h + dy); ++y) {
        // Bottom-left row y is image row h-1-y; its source row y-dy is image row h-1-y+dy.
        const auto* from = reinterpret_cast<const QRgb*>(previous.image_.constScanLine(h - 1 - y + dy));
        auto* to = reinterpret_cast<QRgb*>(image_.scanLine(h - 1 - y));
        std::memcpy(to + firstX, from + firstX - dx, bytes);
    }
}

QRgb over(const Color& color, QRgb below) {
    const QRgb source = qPremultiply(color.toQColor().rgba());
    const int inverse = 255 - qAlpha(source);
    // Adding 127 rounds to the nearest value: d = 200 with inverse = 127 gives 25527 / 255 = 100,
    // where plain truncation would give 99.
    auto mix = [inverse](int s, int d) { return s + (d * inverse + 127) / 255; };
    return qRgba(mix(qRed(source), qRed(below)), mix(qGreen(source), qGreen(below)), mix(qBlue(source), qBlue(below)),
                 mix(qAlpha(source), qAlpha(below)));
}

void Picture::fillRect(int x, int y, int w, int h, const Color& color) {
    const int x0 = std::max(0, x);
    const int x1 = std::min(width(), x + w);
    const int y0 = std::max(0, y);
    const int y1 = std::min(height(), y + h);
    if (x0 >= x1 || y0 >= y1) return;
    // At full alpha nothing below shows through, so the row can be overwritten without reading it.
    const bool opaque = color.alpha >= 1.0;
    const QRgb solid = qPremultiply(color.toQColor().rgba());
    for (int row = y0; row < y1; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(height() - 1 - row));
        if (opaque) {
            std::fill(line + x0, line + x1, solid);
        } else {
            for (int col = x0; col < x1; ++col) line[col] = over(color, line[col]);
        }
    }
}

}  // namespace graphics
