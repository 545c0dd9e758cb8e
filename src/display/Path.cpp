/*
 * Builds polygons on a QPainterPath and reads their corners back. The line width is kept beside
 * the points, so neither clearing nor transforming a path changes it.
 */
#include "Path.h"

namespace display {

void Path::moveTo(QPointF point) { path_.moveTo(point); }
void Path::lineTo(QPointF point) { path_.lineTo(point); }
void Path::relativeLineTo(QPointF offset) { path_.lineTo(path_.currentPosition() + offset); }
void Path::close() { path_.closeSubpath(); }
void Path::removeAllPoints() { path_.clear(); }
void Path::transform(const QTransform& transform) { path_ = transform.map(path_); }

std::vector<QPointF> Path::corners() const {
    std::vector<QPointF> points;
    // A quad with distinct corners holds five elements: the move to a, three lines and the closing
    // line back to a. The fifth is last and equals the first point, so four corners come back.
    for (int i = 0; i < path_.elementCount(); ++i) {
        const QPainterPath::Element e = path_.elementAt(i);
        const QPointF p(e.x, e.y);
        // closeSubpath adds a line back to the subpath's start; it is not a corner of its own.
        if (e.isMoveTo() || points.empty() || i + 1 < path_.elementCount() || p != points.front()) points.push_back(p);
    }
    return points;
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

}  // namespace display
