#include "window/CellBrush.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace window {
namespace {

// Floor division, so that pixels left of or above the view give cells outside it.
int cellOf(int pixel, int cellSize) { return static_cast<int>(std::floor(static_cast<double>(pixel) / cellSize)); }

// Bresenham's line: every cell from `from` to `to`, each once.
std::vector<QPoint> line(QPoint from, QPoint to) {
    std::vector<QPoint> cells;
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        cells.emplace_back(x, y);
        if (x == to.x() && y == to.y()) return cells;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

}  // namespace

std::vector<QPoint> CellBrush::stroke(QPoint pixel, int cellSize, bool drag) {
    const int size = std::max(1, cellSize);
    const QPoint cell(cellOf(pixel.x(), size), cellOf(pixel.y(), size));
    const QPoint from = drag && last_ ? *last_ : cell;
    last_ = cell;
    return line(from, cell);
}

}  // namespace window
