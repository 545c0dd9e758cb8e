// ColorWell: a button that shows a colour and lets the user pick another.
#pragma once

#include "graphics/Color.h"

#include <QPushButton>

namespace window {

/// Clicking opens a colour dialog; the chosen colour becomes the well's colour.
class ColorWell : public QPushButton {
    Q_OBJECT
    // Lets a window layout give the well its first colour.
    Q_PROPERTY(QColor wellColor READ wellColor WRITE setWellColor)

public:
    explicit ColorWell(QWidget* parent = nullptr);

    graphics::Color color() const { return color_; }
    void setColor(const graphics::Color& color);
    QColor wellColor() const { return color_.toQColor(); }
    void setWellColor(const QColor& color) { setColor(graphics::Color::fromQColor(color)); }

signals:
    void colorChanged(const graphics::Color& color);

private:
    void choose();

    graphics::Color color_ = graphics::kBlack;
};

}  // namespace window
