// Painter: draws into a Picture in the picture's own coordinates (origin bottom-left, y up).
#pragma once

#include "graphics/Color.h"
#include "graphics/Path.h"
#include "graphics/Picture.h"

#include <QFont>
#include <QPainter>
#include <QString>

namespace graphics {

/// A drawing session on one picture; drawing ends when the painter goes. Axis-aligned
/// rectangles with whole-pixel corners are filled exactly; paths and text are antialiased.
class Painter {
public:
    explicit Painter(Picture& picture);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    /// The colour of the following fills, strokes and texts.
    void setColor(const Color& color) { color_ = color; }
    /// Whether the following strokes are dashed.
    void setDashed(bool dashed) { dashed_ = dashed; }

    /// Fills the rectangle with corner (x, y), width w and height h.
    void fillRect(double x, double y, double w, double h);
    /// Fills the closed polygon of `path`.
    void fill(const Path& path);
    /// Draws the outline of `path`, centred on it, `path.lineWidth()` wide.
    void stroke(const Path& path);
    /// Draws `text` upright with the lower-left corner of its box at (x, y).
    void drawText(const QString& text, double x, double y, const QFont& font);

private:
    Picture& picture_;
    QPainter painter_;
    Color color_ = kBlack;
    bool dashed_ = false;
};

}  // namespace graphics
