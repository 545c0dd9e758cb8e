// WindowPlacement: where a window opens beside another, inside the screen.
#pragma once

#include <QRect>
#include <QSize>

namespace window {

/// Two window frames side by side.
struct SideBySide {
    QRect first;   ///< the frame placed first, moved left only to make room for the second
    QRect second;  ///< the frame placed beside it
};

/// Places a window of frame size `size` beside the frame `first`, `gap` pixels apart and
/// top-aligned with it: to its right, else to its left. When neither side has room but the
/// two fit across `available`, `first` moves left just enough; otherwise the second overlaps
/// the first as little as `available` allows. Both stay inside `available` where they fit in it.
SideBySide placeBeside(const QRect& first, const QSize& size, const QRect& available, int gap = 12);

}  // namespace window
