// Path: a polygon built corner by corner, with the line width its outline is stroked with.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <vector>

namespace display {

/// Corners are in picture coordinates (origin bottom-left, y upwards).
class Path {
public:
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    /// A line to the current point moved by `offset`.
    void relativeLineTo(QPointF offset);
    void close();
    void removeAllPoints();

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

    /// Maps every corner through `transform`, in place.
    void transform(const QTransform& transform);

    /// The corners in order, for callers that inspect the shape (each closing corner omitted).
    std::vector<QPointF> corners() const;

    const QPainterPath& painterPath() const { return path_; }

private:
    QPainterPath path_;
    double lineWidth_ = 1.0;
};

/// A closed four-cornered path through `a`, `b`, `c`, `d`.
Path quad(QPointF a, QPointF b, QPointF c, QPointF d, double lineWidth);

}  // namespace display
