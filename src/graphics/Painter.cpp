/*
 * Draws filled shapes, outlines and text into a Picture through one QPainter, whose y axis is
 * flipped at construction. Colour and dashing persist between calls, while each operation sets the
 * render hint, pen and brush it relies on, so the operations may come in any order.
 */
#include "graphics/Painter.h"

#include <QFontMetricsF>

namespace graphics {

Painter::Painter(Picture& picture) : picture_(picture), painter_(&picture.image()) {
    // Picture coordinates run upwards from the bottom edge; Qt's run downwards from the top.
    painter_.setTransform(QTransform(1, 0, 0, -1, 0, picture.height()));
}

// The picture must outlive the painter, which keeps a reference to it.
Painter::~Painter() { painter_.end(); }

void Painter::fillRect(double x, double y, double w, double h) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.fillRect(QRectF(x, y, w, h), color_.toQColor());
}

void Painter::fill(const Path& path) {
    if (path.size() < 3) return;
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(color_.toQColor());
    // An open path fills too, since drawPolygon joins the last corner to the first.
    painter_.drawPolygon(path.data(), path.size(), Qt::OddEvenFill);
}

void Painter::stroke(const Path& path) {
    if (path.size() < 2) return;
    painter_.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(color_.toQColor(), path.lineWidth());
    pen.setJoinStyle(Qt::MiterJoin);
    if (dashed_) pen.setDashPattern({4.0, 3.0});
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    if (path.isClosed())
        painter_.drawPolygon(path.data(), path.size());
    else
        painter_.drawPolyline(path.data(), path.size());
}

void Painter::drawText(const QString& text, double x, double y, const QFont& font) {
    painter_.save();
    // Under the flipped transform the glyphs would come out upside down.
    painter_.resetTransform();
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setFont(font);
    painter_.setPen(color_.toQColor());
    // drawText places the baseline; the box's lower edge lies one descent below it.
    const double baseline = picture_.height() - y - QFontMetricsF(font).descent();
    // With a height of 100, y = 10 and a descent of 3, the baseline lies 87 below the top.
    painter_.drawText(QPointF(x, baseline), text);
    painter_.restore();
}

}  // namespace graphics
