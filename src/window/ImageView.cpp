#include "ImageView.h"

#include <QMouseEvent>
#include <QPainter>

namespace window {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void ImageView::paintEvent(QPaintEvent* /*event*/) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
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
