// Path: a polygon or polyline built corner by corner, with the line width it is stroked with.
#pragma once

#include <QPointF>
#include <QTransform>
#include <QVarLengthArray>

#include <vector>

namespace graphics {

/// One run of corners in picture coordinates (origin bottom-left, y upwards), open or closed.
/// Up to four corners live inside the object, so the many faces of a block plane cost no
/// separate allocation each.
class Path {
public:
    /// Starts the run afresh at `point`.
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    /// A line to the current point moved by `offset`.
    void relativeLineTo(QPointF offset);
    /// Joins the last corner back to the first.
    void close() { closed_ = true; }
    void removeAllPoints();

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

    /// Maps every corner through `transform`, in place.
    void transform(const QTransform& transform);

    bool isClosed() const { return closed_; }
    const QPointF* data() const { return points_.data(); }
    int size() const { return static_cast<int>(points_.size()); }
    /// The corners in order.
    std::vector<QPointF> corners() const { return {points_.begin(), points_.end()}; }
    /// Whether `point` lies inside the closed polygon.
    bool contains(QPointF point) const;

private:
    QVarLengthArray<QPointF, 4> points_;
    bool closed_ = false;
    double lineWidth_ = 1.0;
};

/// A closed four-cornered path through `a`, `b`, `c`, `d`.
Path quad(QPointF a, QPointF b, QPointF c, QPointF d, double lineWidth);

}  // namespace graphics
