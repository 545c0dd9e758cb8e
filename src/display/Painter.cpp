#include "Painter.h"

#include <QFontMetricsF>

namespace display {

Painter::Painter(Picture& picture) : picture_(picture), painter_(&picture.image()) {
    // Picture coordinates run upwards from the bottom edge; Qt's run downwards from the top.
    painter_.setTransform(QTransform(1, 0, 0, -1, 0, picture.height()));
}

Painter::~Painter() { painter_.end(); }

void Painter::fillRect(double x, double y, double w, double h) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.fillRect(QRectF(x, y, w, h), color_.toQColor());
}

void Painter::fill(const Path& path) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.fillPath(path.painterPath(), color_.toQColor());
}

void Painter::stroke(const Path& path) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(color_.toQColor(), path.lineWidth());
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.strokePath(path.painterPath(), pen);
}

void Painter::drawText(const QString& text, double x, double y, const QFont& font) {
    painter_.save();
    painter_.resetTransform();
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setFont(font);
    painter_.setPen(color_.toQColor());
    // drawText places the baseline; the box's lower edge lies one descent below it.
    const double baseline = picture_.height() - y - QFontMetricsF(font).descent();
    painter_.drawText(QPointF(x, baseline), text);
    painter_.restore();
}

}  // namespace display
