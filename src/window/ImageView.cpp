#include "window/ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace window {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    // The view paints its whole area itself, so the window does not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ImageView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void ImageView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect covered = opaqueImages_ && !image_.isNull() ? QRect(QPoint(0, 0), image_.size()) : QRect();
    for (const QRect& area : QRegion(rect()).subtracted(covered)) painter.fillRect(area, palette().window());
    if (!image_.isNull()) painter.drawImage(0, 0, image_);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    held_ = event->button();
    emit pointerPressed(event->position().toPoint(), held_);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    // Moves arrive only while a button is down; the one that started the drag decides.
    if (held_ != Qt::NoButton && (event->buttons() & held_)) emit pointerDragged(event->position().toPoint(), held_);
}

}  // namespace window
