#include "display/CellPicture.h"

#include "automata/ByteShuffle.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CELL_PICTURE_SSSE3 1
#include <immintrin.h>
#endif

namespace display {

namespace {

using automata::Cell;

// `size` pixels per cell along the row.
template <int Size>
void widen(const QRgb* __restrict colours, QRgb* __restrict out, int n, int size) {
    const int step = Size > 0 ? Size : size;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < step; ++k) out[j * step + k] = colours[j];
}

void colourRow(const Cell* cells, QRgb* out, int n, const Palette& palette) {
    static const bool shuffles = automata::canShuffleBytes();
    if (shuffles) {
        detail::colourRowShuffled(cells, out, n, palette);
    } else {
        detail::colourRowPortable(cells, out, n, palette);
    }
}

void paint(QImage& image, const automata::Grid& grid, int drawnColumns, int drawnRows, int cellSize,
           const Palette& palette) {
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
            colourRow(grid[r], line, drawnColumns, palette);
        } else {
            colourRow(grid[r], colours.data(), drawnColumns, palette);
            switch (cellSize) {
            case 2: widen<2>(colours.data(), line, drawnColumns, cellSize); break;
            case 3: widen<3>(colours.data(), line, drawnColumns, cellSize); break;
            case 4: widen<4>(colours.data(), line, drawnColumns, cellSize); break;
            default: widen<0>(colours.data(), line, drawnColumns, cellSize); break;
            }
        }
        std::fill(line + drawnWidth, line + width, palette[0]);
        for (int y = 1; y < cellSize; ++y) std::memcpy(image.scanLine(r * cellSize + y), line, lineBytes);
    }
}

}  // namespace

graphics::Picture PictureRecycler::take(int width, int height) {
    graphics::Picture picture;
    if (spare_.isSoleOwner() && spare_.width() == width && spare_.height() == height)
        picture = std::move(spare_);
    else
        picture = graphics::Picture::uncleared(width, height);
    spare_ = graphics::Picture();
    return picture;
}

void PictureRecycler::handedOut(const graphics::Picture& picture) {
    spare_ = std::move(shown_);
    shown_ = picture;
}

void paintCells(graphics::Picture& picture, const automata::Grid& grid, int columns, int rows, int cellSize,
                const graphics::Color& background, std::span<const graphics::Color> stateColors) {
    QImage& image = picture.image();
    if (image.isNull()) return;
    // The picture starts transparent: the background is laid over that, each state's colour
    // over the background, as painting one fill over the other would.
    const QRgb ground = graphics::over(background, qRgba(0, 0, 0, 0));
    auto colourOf = [&](std::size_t k) { return k < stateColors.size() ? graphics::over(stateColors[k], ground) : ground; };

    const int width = image.width();
    const int drawnRows = std::min({rows, grid.rows(), cellSize > 0 ? image.height() / cellSize : 0});
    const int drawnColumns = std::min({columns, grid.columns(), cellSize > 0 ? width / cellSize : 0});
    assert(stateColors.size() <= 2 && "flat pictures show two or three states");
    // Without a second state colour, code 2 shows the background like any code without one.
    paint(image, grid, drawnColumns, drawnRows, cellSize, Palette{ground, colourOf(0), colourOf(1)});
    // Whatever the grid does not cover (a picture larger than the grid) is background.
    for (int y = drawnRows * cellSize; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + width, ground);
    }
}

namespace detail {

void colourRowPortable(const Cell* __restrict cells, QRgb* __restrict out, int n, const Palette& palette) {
    const QRgb ground = palette[0];
    const QRgb first = palette[1];
    const QRgb second = palette[2];
    for (int j = 0; j < n; ++j) {
        const int code = cells[j];
        // Masks rather than conditionals, which the compiler may turn into branches; selected by
        // comparison rather than looked up, so that the loop vectorises.
        const QRgb isFirst = 0u - static_cast<QRgb>(code == 1);
        const QRgb isSecond = 0u - static_cast<QRgb>(code == 2);
        out[j] = (ground & ~(isFirst | isSecond)) | (first & isFirst) | (second & isSecond);
    }
}

#if CELL_PICTURE_SSSE3

__attribute__((target("ssse3"))) void colourRowShuffled(const Cell* cells, QRgb* out, int n, const Palette& palette) {
    // The palette as 16 bytes, four per colour; a pixel of colour k takes bytes 4k..4k+3.
    alignas(16) QRgb colours[4] = {palette[0], palette[1], palette[2], palette[0]};
    const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(colours));
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi8(2);
    // Byte k of pixel j of a group of four reads byte 4 × (colour of cell j) + k.
    const __m128i within = _mm_set1_epi32(0x03020100);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i code = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + j));
        // 1 and 2 keep their colour, every other code takes the background's.
        const __m128i colour = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(code, one), one),
                                            _mm_and_si128(_mm_cmpeq_epi8(code, two), two));
        const __m128i offset = _mm_slli_epi16(colour, 2);  // colours 0..2 times 4 stay within bytes
        for (int group = 0; group < 4; ++group) {
            const char g = static_cast<char>(4 * group);
            const __m128i spread = _mm_shuffle_epi8(
                offset, _mm_setr_epi8(g, g, g, g, char(g + 1), char(g + 1), char(g + 1), char(g + 1), char(g + 2),
                                      char(g + 2), char(g + 2), char(g + 2), char(g + 3), char(g + 3), char(g + 3),
                                      char(g + 3)));
            const __m128i pixels = _mm_shuffle_epi8(table, _mm_add_epi8(spread, within));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 4 * group), pixels);
        }
    }
    colourRowPortable(cells + j, out + j, n - j, palette);
}

#else

void colourRowShuffled(const Cell* cells, QRgb* out, int n, const Palette& palette) {
    colourRowPortable(cells, out, n, palette);
}

#endif

}  // namespace detail

}  // namespace display
