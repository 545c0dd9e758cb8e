// ImageView: a widget that shows one picture at its own size, or nothing; the lattice view also
// zooms and pans it.
#pragma once

#include "window/ViewZoom.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <optional>

namespace window {

/// Shows its image anchored at the top-left corner without scaling; with no image the view
/// is empty. Its size is the drawable size the controller reads. Made zoomable, the wheel zooms
/// about the pointer, a middle-button drag or the arrow keys pan, F and Home fit, [ and ] zoom
/// about the centre; the image itself, and so `image()`, stays as it was given.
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

    /// Lets the user zoom and pan the images shown.
    void setZoomable(bool zoomable);
    /// How the images are made: two pictures side by side under their titles (SideBySide), which
    /// zoom and pan together, or one; and the side of a cell in picture pixels (1 for pictures
    /// that are not cells), which bounds the zoom.
    void setPictureLayout(bool sideBySide, int cellSize);
    const ViewZoom& zoom() const { return zoom_; }
    ViewZoom& zoom() { return zoom_; }
    /// Shows a change made through `zoom()`.
    void zoomMoved();

    /// The pixel of the image shown under view point `at`; with two pictures, none outside them.
    std::optional<QPoint> imagePixelAt(QPointF at) const;

signals:
    /// A mouse button went down at `position` (top-left origin, the picture's pixels).
    void pointerPressed(QPoint position, Qt::MouseButton button);
    /// The pointer moved to `position` with `button` held since it went down.
    void pointerDragged(QPoint position, Qt::MouseButton button);
    /// The zoom changed: `scale` screen pixels per picture pixel now.
    void zoomChanged(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The panels the picture shows in, in view (and, unzoomed, image) pixels: the whole image,
    /// or each side's picture below its title.
    int panels() const { return sideBySide_ ? 2 : 1; }
    QRect panel(int k) const;
    /// The zoom's sizes for the image and the view as they are now.
    void fitZoomToSizes();
    /// A pointer position as the image's pixel, or a pixel outside every picture.
    QPoint pointerPixel(QPointF at) const;

    QImage image_;
    Qt::MouseButton held_ = Qt::NoButton;
    bool opaqueImages_ = false;
    bool zoomable_ = false;
    bool sideBySide_ = false;
    ViewZoom zoom_;
    double shownScale_ = 1;
    QPointF panFrom_;
    int wheelTurned_ = 0;  // eighths of a degree not yet made a step
};

}  // namespace window
