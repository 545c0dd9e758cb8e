#include "window/ImageView.h"

#include "window/SideBySide.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace window {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    // The view paints its whole area itself, so the window does not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ImageView::setImage(const QImage& image) {
    const bool resized = image.size() != image_.size();
    image_ = image;
    if (zoomable_ && resized && !image_.isNull()) fitZoomToSizes();
    update();
}

void ImageView::setZoomable(bool zoomable) {
    zoomable_ = zoomable;
    // The keys reach the view once it is clicked or its window is active.
    setFocusPolicy(zoomable ? Qt::StrongFocus : Qt::NoFocus);
}

void ImageView::setPictureLayout(bool sideBySide, int cellSize) {
    sideBySide_ = sideBySide;
    zoom_.setCellSize(cellSize);
    fitZoomToSizes();
    zoomMoved();
}

QRect ImageView::panel(int k) const {
    if (!sideBySide_) return rect();
    const int width = std::max((image_.width() - kSideGap) / 2, 0);
    const int height = std::max(image_.height() - kSideTitleHeight, 0);
    return {k * (width + kSideGap), kSideTitleHeight, width, height};
}

void ImageView::fitZoomToSizes() {
    const QRect area = panel(0);
    zoom_.setSizes(sideBySide_ ? area.size() : image_.size(), area.size());
}

void ImageView::zoomMoved() {
    update();
    if (zoom_.scale() != shownScale_) {
        shownScale_ = zoom_.scale();
        emit zoomChanged(shownScale_);
    }
}

namespace {

QPoint floored(QPointF at) { return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))}; }

}  // namespace

std::optional<QPoint> ImageView::imagePixelAt(QPointF at) const {
    for (int k = 0; k < panels(); ++k) {
        const QRect area = panel(k);
        if (sideBySide_ && !area.contains(floored(at))) continue;
        const QPoint pixel = floored(zoom_.pictureAt(at - area.topLeft()));
        // One picture alone keeps pixels beside it, so that a drag leaving it paints up to its edge.
        if (!sideBySide_) return pixel;
        if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= area.width() || pixel.y() >= area.height()) return std::nullopt;
        return pixel + area.topLeft();
    }
    return std::nullopt;
}

QPoint ImageView::pointerPixel(QPointF at) const {
    if (!zoomable_) return at.toPoint();
    // Left of and above the image: no picture's pixel, whichever the layout.
    return imagePixelAt(at).value_or(QPoint(-1, -1));
}

void ImageView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!zoomable_ || zoom_.isPlain() || image_.isNull()) {
        const QRect covered = opaqueImages_ && !image_.isNull() ? QRect(QPoint(0, 0), image_.size()) : QRect();
        for (const QRect& area : QRegion(rect()).subtracted(covered)) painter.fillRect(area, palette().window());
        if (!image_.isNull()) painter.drawImage(0, 0, image_);
        return;
    }
    painter.fillRect(rect(), palette().window());
    // The titles stay as they are; each side's picture moves in its own panel, the two alike.
    if (sideBySide_) painter.drawImage(QPoint(0, 0), image_, QRect(0, 0, image_.width(), kSideTitleHeight));
    for (int k = 0; k < panels(); ++k) {
        const QRect area = panel(k);
        painter.save();
        painter.setClipRect(area);
        painter.translate(QPointF(area.topLeft()) + zoom_.offset());
        painter.scale(zoom_.scale(), zoom_.scale());
        const QRect source = sideBySide_ ? area : image_.rect();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(source.size())), image_, source);
        painter.restore();
    }
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    held_ = event->button();
    if (zoomable_ && held_ == Qt::MiddleButton) {
        panFrom_ = event->position();
        return;
    }
    emit pointerPressed(pointerPixel(event->position()), held_);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    // Moves arrive only while a button is down; the one that started the drag decides.
    if (held_ == Qt::NoButton || !(event->buttons() & held_)) return;
    if (zoomable_ && held_ == Qt::MiddleButton) {
        zoom_.pan(event->position() - panFrom_);
        panFrom_ = event->position();
        zoomMoved();
        return;
    }
    emit pointerDragged(pointerPixel(event->position()), held_);
}

void ImageView::wheelEvent(QWheelEvent* event) {
    if (!zoomable_ || image_.isNull()) {
        QWidget::wheelEvent(event);
        return;
    }
    // A notch is 120 eighths of a degree; finer wheels add up to one.
    wheelTurned_ += event->angleDelta().y();
    const int steps = wheelTurned_ / 120;
    wheelTurned_ -= steps * 120;
    if (steps == 0) return;
    // Compared, about the same point of both pictures: that of the half the pointer is in.
    const QPointF at = event->position();
    const int k = sideBySide_ && at.x() >= panel(1).left() ? 1 : 0;
    zoom_.zoomAbout(at - panel(k).topLeft(), steps);
    zoomMoved();
}

void ImageView::keyPressEvent(QKeyEvent* event) {
    if (!zoomable_ || image_.isNull() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QSize area = panel(0).size();
    const double step = std::max(8, std::min(area.width(), area.height()) / 8);
    switch (event->key()) {
    case Qt::Key_Left: zoom_.pan({step, 0}); break;
    case Qt::Key_Right: zoom_.pan({-step, 0}); break;
    case Qt::Key_Up: zoom_.pan({0, step}); break;
    case Qt::Key_Down: zoom_.pan({0, -step}); break;
    case Qt::Key_F:
    case Qt::Key_Home: zoom_.fit(); break;
    case Qt::Key_BracketLeft: zoom_.zoomAboutCentre(-1); break;
    case Qt::Key_BracketRight: zoom_.zoomAboutCentre(1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    zoomMoved();
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (zoomable_) fitZoomToSizes();
}

}  // namespace window
