// SideBySide: the lattice window's picture while two simulations are compared: both pictures
// next to each other, each under a title with its settings.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace window {

/// Height in pixels of the strip that holds each picture's title, and the gap between the two.
inline constexpr int kSideTitleHeight = 20;
inline constexpr int kSideGap = 6;

/// The size each of the two pictures may take in a view of `view`.
QSize sidePictureSize(QSize view);

/// The view size that shows two pictures of `picture` each, the inverse of sidePictureSize.
QSize sideBySideSize(QSize picture);

/// `first` at the left and `second` at the right, each under its title, on white. Null when
/// both are null.
QImage sideBySide(const QImage& first, const QImage& second, const QString& firstTitle, const QString& secondTitle);

/// Where `pixel` of a picture composed of two pictures of `pictureSize` falls: the side (0 or
/// 1) and the pixel in that side's picture, or nothing on a title or the gap.
struct SidePixel {
    int side = 0;
    QPoint pixel;
};
std::optional<SidePixel> sidePixel(QPoint pixel, QSize pictureSize);

}  // namespace window
