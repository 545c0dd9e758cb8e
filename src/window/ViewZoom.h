// ViewZoom: how a picture is scaled and moved in a view: the wheel's zoom about the pointer, pans
// and the fit. What is shown only; the picture itself is never touched.
#pragma once

#include <QPointF>
#include <QSize>

namespace window {

/// A picture of `picture` pixels shown in a view (or one panel of it) of `view` pixels: a view
/// point is `offset + scale * picture point`. At first 1:1 from the top-left corner, as a view
/// without zoom shows it.
class ViewZoom {
public:
    /// The most screen pixels a picture pixel may take: `kMostPerCell` per cell of `cellSize`.
    static constexpr double kMostPerCell = 32;

    /// The sizes the zoom works in; a new picture size starts again at 1:1.
    void setSizes(QSize picture, QSize view);
    /// Side in picture pixels of one cell (1 for pictures that are not cells), for the largest scale.
    void setCellSize(int cellSize);

    double scale() const { return scale_; }
    QPointF offset() const { return offset_; }
    /// Whether the picture shows 1:1 from the top-left corner, as without zoom.
    bool isPlain() const { return scale_ == 1 && offset_ == QPointF(0, 0); }

    /// The picture point under view point `at`.
    QPointF pictureAt(QPointF at) const { return (at - offset_) / scale_; }

    /// `steps` zoom steps in (positive) or out (negative) about view point `at`, whose picture
    /// point stays under it: each step doubles or halves the scale, between the fit (or 1:1 when
    /// the whole picture fits at 1:1) and kMostPerCell screen pixels per cell.
    void zoomAbout(QPointF at, int steps);
    /// The same about the centre of the view.
    void zoomAboutCentre(int steps);
    /// Moves the picture by `by` view pixels, keeping some of it in view.
    void pan(QPointF by);
    /// The whole picture as large as it fits, centred.
    void fit();

    /// The least and the largest scale for these sizes.
    double leastScale() const;
    double largestScale() const;

private:
    /// Keeps the picture over the view where it is larger, and inside it where it is smaller.
    void keepInView();

    QSize picture_;
    QSize view_;
    int cellSize_ = 1;
    double scale_ = 1;
    QPointF offset_;
};

}  // namespace window
