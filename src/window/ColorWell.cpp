#include "window/ColorWell.h"

#include <QColorDialog>

namespace window {

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent) {
    setMinimumSize(36, 22);
    setColor(color_);
    connect(this, &QPushButton::clicked, this, &ColorWell::choose);
}

void ColorWell::setColor(const graphics::Color& color) {
    color_ = color;
    // For the well alone: a rule without a selector would reach every child, the colour dialog
    // it opens included, and draw the whole dialog in the well's colour.
    setStyleSheet(QStringLiteral("window--ColorWell { background-color: %1; border: 1px solid #555; }")
                      .arg(color.toQColor().name()));
    emit colorChanged(color_);
}

void ColorWell::choose() {
    const QColor chosen = QColorDialog::getColor(color_.toQColor(), this, tr("Colour"));
    if (chosen.isValid()) setColor(graphics::Color::fromQColor(chosen));
}

}  // namespace window
