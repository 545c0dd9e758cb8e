#include "window/WindowPlacement.h"

#include <algorithm>

namespace window {
namespace {

// `frame` moved as little as needed to lie inside `available`, its left and top edges kept
// inside when it is the larger.
QRect keptInside(QRect frame, const QRect& available) {
    const int x = std::clamp(frame.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - frame.height()));
    frame.moveTopLeft(QPoint(x, y));
    return frame;
}

}  // namespace

SideBySide placeBeside(const QRect& first, const QSize& size, const QRect& available, int gap) {
    const QRect right(QPoint(first.right() + 1 + gap, first.top()), size);
    if (right.right() <= available.right()) return {first, keptInside(right, available)};
    const QRect left(QPoint(first.left() - gap - size.width(), first.top()), size);
    if (left.left() >= available.left()) return {first, keptInside(left, available)};
    if (first.width() + gap + size.width() <= available.width()) {
        QRect moved = first;
        moved.moveLeft(available.right() + 1 - size.width() - gap - first.width());
        return {moved, keptInside(QRect(QPoint(moved.right() + 1 + gap, first.top()), size), available)};
    }
    // No room for both: the side with more of it.
    const bool toRight = available.right() - first.right() >= first.left() - available.left();
    return {first, keptInside(toRight ? right : left, available)};
}

}  // namespace window
