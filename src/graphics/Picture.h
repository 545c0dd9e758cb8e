// Picture: an off-screen raster drawn with its origin at the bottom-left corner, y upwards.
#pragma once

#include "graphics/Color.h"

#include <QImage>

namespace graphics {

/// A picture of width × height pixels. Coordinates used by its drawing operations have their
/// origin at the bottom-left corner and y growing upwards; one unit is one pixel. Copies share
/// pixels until one of them is drawn into (Qt's implicit sharing), so a copy is a cheap and
/// independent snapshot. A default picture is empty (0 × 0).
class Picture {
public:
    Picture() = default;
    /// A new, fully transparent picture. Sizes below 0 count as 0.
    Picture(int width, int height);

    /// A new picture whose pixels are whatever the allocator left, for a caller that writes
    /// every pixel at once: it spares clearing a picture only to paint over it.
    static Picture uncleared(int width, int height);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool isEmpty() const { return image_.isNull(); }
    /// Whether no other picture or image shares these pixels, so writing them changes no one else's.
    bool isSoleOwner() const { return !image_.isNull() && image_.isDetached(); }

    /// The pixel at (x, y) counted from the bottom-left corner, not premultiplied.
    QColor pixel(int x, int y) const;

    /// The raster as Qt holds it (top row first), for showing and saving.
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    /// Every pixel of the picture whose source (x - dx, y - dy) lies inside `previous` takes
    /// that pixel's colour; the others keep theirs. Both pictures must have the same size.
    void copyShifted(const Picture& previous, int dx, int dy);

    /// Fills the pixels x..x+w-1, y..y+h-1 (bottom-left coordinates, clipped to the picture)
    /// exactly, laying `color` over what is there.
    void fillRect(int x, int y, int w, int h, const Color& color);

private:
    QImage image_;
};

/// The premultiplied pixel value of `color` laid over `below` (an opaque or premultiplied
/// pixel), as source-over composition gives it.
QRgb over(const Color& color, QRgb below);

}  // namespace graphics
