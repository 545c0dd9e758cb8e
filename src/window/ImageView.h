// ImageView: a widget that shows one picture at its own size, or nothing.
#pragma once

#include <QImage>
#include <QWidget>

namespace window {

/// Shows its image anchored at the top-left corner without scaling; with no image the view
/// is empty. Its size is the drawable size the controller reads.
class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget* parent = nullptr);

    /// Shows `image`; a null image empties the view.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

    /// Says that every pixel of the images shown is opaque, as the lattice pictures are: they
    /// are then drawn straight into the window, sparing a fill of the background beneath.
    void setOpaqueImages(bool opaque) { opaqueImages_ = opaque; }

signals:
    /// A mouse button went down at `position` (top-left origin, the picture's pixels).
    void pointerPressed(QPoint position, Qt::MouseButton button);
    /// The pointer moved to `position` with `button` held since it went down.
    void pointerDragged(QPoint position, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage image_;
    Qt::MouseButton held_ = Qt::NoButton;
    bool opaqueImages_ = false;
};

}  // namespace window
