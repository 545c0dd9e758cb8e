/*
 * Builds and edits a run of corners in place; the closed flag only records how the run ends and
 * adds no corner.
 */
#include "graphics/Path.h"

#include <QPolygonF>

namespace graphics {

// The line width survives a restart.
void Path::moveTo(QPointF point) {
    points_.clear();
    closed_ = false;
    points_.append(point);
}

void Path::lineTo(QPointF point) { points_.append(point); }

// On an empty path the offset itself becomes the first corner, as if measured from the origin.
void Path::relativeLineTo(QPointF offset) { points_.append(points_.isEmpty() ? offset : points_.back() + offset); }

void Path::removeAllPoints() {
    points_.clear();
    closed_ = false;
}

void Path::transform(const QTransform& transform) {
    for (QPointF& point : points_) point = transform.map(point);
}

// The closed flag is not consulted: an open run is tested as if joined up.
bool Path::contains(QPointF point) const {
    return QPolygonF(QList<QPointF>(points_.begin(), points_.end())).containsPoint(point, Qt::OddEvenFill);
}

Path quad(QPointF a, QPointF b, QPointF c, QPointF d, double lineWidth) {
    Path path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.lineTo(d);
    path.close();
    path.setLineWidth(lineWidth);
    return path;
}

}  // namespace graphics
