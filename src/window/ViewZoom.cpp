/*
 * Turns zoom steps, pans and fits into a scale and an offset that place a picture in a view. The
 * sizes have to be set first: with an empty picture a zoom or a fit returns without a change.
 * Zooms and pans end in keepInView, which corrects the offset alone.
 */
#include "window/ViewZoom.h"

#include <algorithm>
#include <cmath>

namespace window {

void ViewZoom::setSizes(QSize picture, QSize view) {
    if (picture != picture_) {
        scale_ = 1;
        offset_ = QPointF(0, 0);
    }
    picture_ = picture;
    view_ = view;
    if (!isPlain()) keepInView();
}

void ViewZoom::setCellSize(int cellSize) { cellSize_ = std::max(1, cellSize); }

double ViewZoom::leastScale() const {
    if (picture_.isEmpty() || view_.isEmpty()) return 1;
    const double fits = std::min(static_cast<double>(view_.width()) / picture_.width(),
                                 static_cast<double>(view_.height()) / picture_.height());
    // A cell size of 64 makes the largest scale 0.5, so the least scale drops to 0.5 too; the
    // clamp in zoomAbout needs a low bound no higher than its high one.
    return std::min({1.0, fits, largestScale()});
}

double ViewZoom::largestScale() const { return kMostPerCell / cellSize_; }

void ViewZoom::zoomAbout(QPointF at, int steps) {
    if (steps == 0 || picture_.isEmpty()) return;
    // Powers of two, so that every cell takes as many screen pixels as the next; the bounds
    // themselves may lie between two.
    const double power = std::log2(scale_);
    // From a fitted scale of 0.3 the power is about -1.74: one step in gives -2 + 1 and so 0.5,
    // one step out gives -1 - 1 and so 0.25 before the clamp. The 1e-9 absorbs rounding in a power
    // that should be whole.
    const double next = steps > 0 ? std::floor(power + 1e-9) + steps : std::ceil(power - 1e-9) + steps;
    const double scale = std::clamp(std::exp2(next), leastScale(), largestScale());
    // Taken before the scale changes, since pictureAt divides by the current one.
    const QPointF under = pictureAt(at);
    scale_ = scale;
    offset_ = at - under * scale_;
    keepInView();
}

void ViewZoom::zoomAboutCentre(int steps) { zoomAbout(QPointF(view_.width() / 2.0, view_.height() / 2.0), steps); }

void ViewZoom::pan(QPointF by) {
    offset_ += by;
    keepInView();
}

void ViewZoom::fit() {
    if (picture_.isEmpty() || view_.isEmpty()) return;
    scale_ = std::min({static_cast<double>(view_.width()) / picture_.width(),
                       static_cast<double>(view_.height()) / picture_.height(), largestScale()});
    offset_ = QPointF((view_.width() - picture_.width() * scale_) / 2, (view_.height() - picture_.height() * scale_) / 2);
}

void ViewZoom::keepInView() {
    const auto bound = [](double offset, double shown, int view) {
        // A picture larger than the view covers it; a smaller one stays whole inside it.
        const double low = std::min(0.0, view - shown);
        const double high = std::max(0.0, view - shown);
        return std::clamp(offset, low, high);
    };
    offset_ = QPointF(bound(offset_.x(), picture_.width() * scale_, view_.width()),
                      bound(offset_.y(), picture_.height() * scale_, view_.height()));
}

}  // namespace window
