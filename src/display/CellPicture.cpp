#include "CellPicture.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <vector>

namespace display {

namespace {

using automata::Cell;

// The colours a cell code can show: palette[k] for state k in 1..States-1, palette[0] for
// every other code.
template <int States>
struct Palette {
    std::array<QRgb, States> colours;
};

// One pixel per cell. The colour is selected by comparisons rather than looked up, so that
// the loop vectorises.
template <int States>
void colourCells(const Cell* __restrict cells, QRgb* __restrict out, int n, const Palette<States>& palette) {
    for (int j = 0; j < n; ++j) {
        const int code = cells[j];
        QRgb colour = palette.colours[0];
        for (int k = 1; k < States; ++k) {
            // A mask rather than a conditional, which the compiler may turn into a branch.
            const QRgb chosen = 0u - static_cast<QRgb>(code == k);
            colour = (colour & ~chosen) | (palette.colours[static_cast<std::size_t>(k)] & chosen);
        }
        out[j] = colour;
    }
}

// `size` pixels per cell along the row.
template <int Size>
void widen(const QRgb* __restrict colours, QRgb* __restrict out, int n, int size) {
    const int step = Size > 0 ? Size : size;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < step; ++k) out[j * step + k] = colours[j];
}

template <int States>
void paint(QImage& image, const automata::Grid& grid, int drawnColumns, int drawnRows, int cellSize, QRgb ground,
           const Palette<States>& palette) {
    const int width = image.width();
    const std::size_t lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    const int drawnWidth = drawnColumns * cellSize;
    // The colours of one lattice row; with one pixel per cell they go straight to the picture.
    std::vector<QRgb> colours(cellSize > 1 ? static_cast<std::size_t>(drawnColumns) : 0);
    for (int r = 0; r < drawnRows; ++r) {
        // Each lattice row is coloured once into the first of its picture rows, which the
        // others copy.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r * cellSize));
        if (cellSize == 1) {
            colourCells(grid[r], line, drawnColumns, palette);
        } else {
            colourCells(grid[r], colours.data(), drawnColumns, palette);
            switch (cellSize) {
            case 2: widen<2>(colours.data(), line, drawnColumns, cellSize); break;
            case 3: widen<3>(colours.data(), line, drawnColumns, cellSize); break;
            case 4: widen<4>(colours.data(), line, drawnColumns, cellSize); break;
            default: widen<0>(colours.data(), line, drawnColumns, cellSize); break;
            }
        }
        std::fill(line + drawnWidth, line + width, ground);
        for (int y = 1; y < cellSize; ++y) std::memcpy(image.scanLine(r * cellSize + y), line, lineBytes);
    }
}

}  // namespace

void paintCells(Picture& picture, const automata::Grid& grid, int columns, int rows, int cellSize,
                const Color& background, std::span<const Color> stateColors) {
    QImage& image = picture.image();
    if (image.isNull()) return;
    // The picture starts transparent: the background is laid over that, each state's colour
    // over the background, as painting one fill over the other would.
    const QRgb ground = over(background, qRgba(0, 0, 0, 0));
    auto colourOf = [&](std::size_t k) { return k < stateColors.size() ? over(stateColors[k], ground) : ground; };

    const int width = image.width();
    const int drawnRows = std::min({rows, grid.rows(), cellSize > 0 ? image.height() / cellSize : 0});
    const int drawnColumns = std::min({columns, grid.columns(), cellSize > 0 ? width / cellSize : 0});
    assert(stateColors.size() <= 2 && "flat pictures show two or three states");
    if (stateColors.size() <= 1) {
        paint<2>(image, grid, drawnColumns, drawnRows, cellSize, ground, Palette<2>{{ground, colourOf(0)}});
    } else {
        paint<3>(image, grid, drawnColumns, drawnRows, cellSize, ground,
                 Palette<3>{{ground, colourOf(0), colourOf(1)}});
    }
    // Whatever the grid does not cover (a picture larger than the grid) is background.
    for (int y = drawnRows * cellSize; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + width, ground);
    }
}

}  // namespace display
