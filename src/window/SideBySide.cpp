/*
 * Lays two titled pictures next to each other with a gap between, and does the arithmetic around
 * that layout: the room each picture gets in a view, the size of the whole, and the way back from
 * a pixel to a side. All of these share the same gap and title height, so a change to the layout
 * must be made in each of them.
 */
#include "window/SideBySide.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace window {

QSize sidePictureSize(QSize view) {
    // Clamped at zero for a view smaller than the gap or the title. Halving drops an odd pixel, so
    // the composed picture can be one pixel narrower than the view.
    return {std::max((view.width() - kSideGap) / 2, 0), std::max(view.height() - kSideTitleHeight, 0)};
}

QSize sideBySideSize(QSize picture) {
    return {2 * picture.width() + kSideGap, picture.height() + kSideTitleHeight};
}

QImage sideBySide(const QImage& first, const QImage& second, const QString& firstTitle, const QString& secondTitle) {
    if (first.isNull() && second.isNull()) return {};
    // A null image measures 0 by 0, so one missing side still leaves its gap and the other picture
    // is drawn as usual.
    const int width = first.width() + kSideGap + second.width();
    const int height = kSideTitleHeight + std::max(first.height(), second.height());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const struct {
        const QImage& image;
        const QString& title;
        int x;
    } sides[] = {{first, firstTitle, 0}, {second, secondTitle, first.width() + kSideGap}};
    for (const auto& side : sides) {
        // A title longer than its picture ends in an ellipsis rather than running into the other.
        const QString shown = metrics.elidedText(side.title, Qt::ElideRight, std::max(side.image.width() - 4, 0));
        painter.drawText(QRect(side.x + 2, 0, side.image.width() - 4, kSideTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (!side.image.isNull()) painter.drawImage(side.x, kSideTitleHeight, side.image);
    }
    return picture;
}

// Takes both pictures to be of the one size given. With pictures 100 wide, x = 40 is column 40 of
// side 0, x = 100 falls in the gap and gives nothing, and x = 105 + kSideGap is column 5 of side
// 1. Titles and everything beyond the pictures give nothing either.
std::optional<SidePixel> sidePixel(QPoint pixel, QSize pictureSize) {
    const int y = pixel.y() - kSideTitleHeight;
    if (y < 0 || y >= pictureSize.height() || pixel.x() < 0) return std::nullopt;
    if (pixel.x() < pictureSize.width()) return SidePixel{0, {pixel.x(), y}};
    const int x = pixel.x() - pictureSize.width() - kSideGap;
    if (x < 0 || x >= pictureSize.width()) return std::nullopt;
    return SidePixel{1, {x, y}};
}

}  // namespace window
