#include "CellPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace display {

void paintCells(Picture& picture, const automata::Grid& grid, int columns, int rows, int cellSize,
                const Color& background, std::span<const Color> stateColors) {
    QImage& image = picture.image();
    if (image.isNull()) return;
    // The picture starts transparent: the background is laid over that, each state's colour
    // over the background, as painting one fill over the other would.
    const QRgb ground = over(background, qRgba(0, 0, 0, 0));
    std::array<QRgb, 128> colourOf;
    colourOf.fill(ground);
    for (std::size_t k = 0; k < stateColors.size() && k + 1 < colourOf.size(); ++k)
        colourOf[k + 1] = over(stateColors[k], ground);

    const int width = image.width();
    const int drawnRows = std::min({rows, grid.rows(), cellSize > 0 ? image.height() / cellSize : 0});
    const int drawnColumns = std::min({columns, grid.columns(), cellSize > 0 ? width / cellSize : 0});
    std::vector<QRgb> line(static_cast<std::size_t>(width), ground);
    for (int r = 0; r < drawnRows; ++r) {
        const automata::Cell* cells = grid[r];
        QRgb* out = line.data();
        for (int c = 0; c < drawnColumns; ++c) {
            const automata::Cell code = cells[c];
            const QRgb colour = code > 0 ? colourOf[static_cast<std::size_t>(code)] : ground;
            std::fill(out, out + cellSize, colour);
            out += cellSize;
        }
        for (int y = r * cellSize; y < (r + 1) * cellSize; ++y)
            std::memcpy(image.scanLine(y), line.data(), line.size() * sizeof(QRgb));
    }
    // Whatever the grid does not cover (a picture larger than the grid) is background.
    std::fill(line.begin(), line.end(), ground);
    for (int y = drawnRows * cellSize; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), line.data(), line.size() * sizeof(QRgb));
}

}  // namespace display
