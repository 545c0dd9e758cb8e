#include "display/CellPicture.h"

#include "automata/ByteShuffle.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CELL_PICTURE_X86 1
#include <immintrin.h>
#endif

namespace display {

namespace {

using automata::Cell;

using ColourRow = void (*)(const Cell*, QRgb*, int, int, const Palette&);

// The version this processor runs, chosen once.
ColourRow colourRow() {
    static const ColourRow chosen = automata::canShuffleWideBytes() ? detail::colourRowWide
                                    : automata::canShuffleBytes()   ? detail::colourRowShuffled
                                                                    : detail::colourRowPortable;
    return chosen;
}

void paint(QImage& image, const automata::Grid& grid, int drawnColumns, int drawnRows, int cellSize,
           const Palette& palette) {
    const ColourRow colour = colourRow();
    const int width = image.width();
    const qsizetype stride = image.bytesPerLine() / qsizetype{sizeof(QRgb)};
    // One detach check for the whole picture rather than one per scan line.
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const std::size_t lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    const int drawnWidth = drawnColumns * cellSize;
    for (int r = 0; r < drawnRows; ++r) {
        // Each lattice row is coloured once into the first of its picture rows, which the
        // others copy while it is still in the cache.
        QRgb* line = pixels + qsizetype{r} * cellSize * stride;
        colour(grid[r], line, drawnColumns, cellSize, palette);
        std::fill(line + drawnWidth, line + width, palette[0]);
        for (int y = 1; y < cellSize; ++y) std::memcpy(line + y * stride, line, lineBytes);
    }
}

}  // namespace

graphics::Picture PictureRecycler::take(int width, int height) {
    auto reusable = [&](const graphics::Picture& p) {
        return p.isSoleOwner() && p.width() == width && p.height() == height;
    };
    graphics::Picture picture;
    // The last picture handed out is the warmest in the cache, so it goes first when its
    // holder has let it go; a window, which holds it until the next one is shown, gets the
    // one before.
    if (reusable(shown_))
        picture = std::move(shown_);
    else if (reusable(spare_))
        picture = std::move(spare_);
    else
        picture = graphics::Picture::uncleared(width, height);
    // Whatever is left is still held elsewhere or of another size.
    spare_ = graphics::Picture();
    return picture;
}

void PictureRecycler::handedOut(const graphics::Picture& picture) {
    if (!shown_.isEmpty()) spare_ = std::move(shown_);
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

namespace {

// Codes above 2 and below 0 (above 127 unsigned) all land on 3, which shows the background
// like 0: one unsigned minimum instead of two comparisons, in every version.
constexpr unsigned kClampedCodes = 3;

std::array<QRgb, 4> clampedPalette(const Palette& palette) { return {palette[0], palette[1], palette[2], palette[0]}; }

}  // namespace

void colourRowPortable(const Cell* __restrict cells, QRgb* __restrict out, int n, int cellSize,
                       const Palette& palette) {
    const QRgb ground = palette[0];
    const QRgb first = palette[1];
    const QRgb second = palette[2];
    if (cellSize == 1) {
        for (int j = 0; j < n; ++j) {
            const int code = cells[j];
            // Masks rather than conditionals, which the compiler may turn into branches;
            // selected by comparison rather than looked up, so that the loop vectorises.
            const QRgb isFirst = 0u - static_cast<QRgb>(code == 1);
            const QRgb isSecond = 0u - static_cast<QRgb>(code == 2);
            out[j] = (ground & ~(isFirst | isSecond)) | (first & isFirst) | (second & isSecond);
        }
        return;
    }
    const std::array<QRgb, 4> colours = clampedPalette(palette);
    for (int j = 0; j < n; ++j) {
        const unsigned code = static_cast<std::uint8_t>(cells[j]);
        std::fill_n(out + std::ptrdiff_t{j} * cellSize, cellSize, colours[std::min(code, kClampedCodes)]);
    }
}

#if CELL_PICTURE_X86

namespace {

constexpr int kVectorPixels = 8;  // an AVX2 vector holds eight pixels

// How many of `n` cells of `cellSize` pixels from `out` on come before the first whose pixels
// start on a 32-byte boundary; 0 when there is none (an even cell size from an odd pixel).
int cellsBeforeAlignedPixels(const QRgb* out, int n, int cellSize) {
    // The pixel's place within its 32 bytes, 0 to 7.
    const int phase = static_cast<int>(reinterpret_cast<std::uintptr_t>(out) / sizeof(QRgb) % kVectorPixels);
    for (int h = 0; h < kVectorPixels && h <= n; ++h)
        if ((phase + h * cellSize) % kVectorPixels == 0) return h;
    return 0;
}

}  // namespace

__attribute__((target("ssse3"))) void colourRowShuffled(const Cell* cells, QRgb* out, int n, int cellSize,
                                                       const Palette& palette) {
    if (cellSize != 1) {
        colourRowPortable(cells, out, n, cellSize, palette);
        return;
    }
    // The palette as 16 bytes, four per colour; a pixel of colour k takes bytes 4k..4k+3.
    alignas(16) const std::array<QRgb, 4> colours = clampedPalette(palette);
    const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(colours.data()));
    const __m128i clamp = _mm_set1_epi8(static_cast<char>(kClampedCodes));
    // Byte k of pixel j of a group of four reads byte 4 × (colour of cell j) + k.
    const __m128i within = _mm_set1_epi32(0x03020100);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i code = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + j));
        const __m128i offset = _mm_slli_epi16(_mm_min_epu8(code, clamp), 2);  // at most 12: stays in its byte
        for (int group = 0; group < 4; ++group) {
            const char g = static_cast<char>(4 * group);
            const __m128i spread = _mm_shuffle_epi8(
                offset, _mm_setr_epi8(g, g, g, g, char(g + 1), char(g + 1), char(g + 1), char(g + 1), char(g + 2),
                                      char(g + 2), char(g + 2), char(g + 2), char(g + 3), char(g + 3), char(g + 3),
                                      char(g + 3)));
            const __m128i pixels = _mm_shuffle_epi8(table, _mm_or_si128(spread, within));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 4 * group), pixels);
        }
    }
    colourRowPortable(cells + j, out + j, n - j, 1, palette);
}

__attribute__((target("avx2"))) void colourRowWide(const Cell* cells, QRgb* out, int n, int cellSize,
                                                   const Palette& palette) {
    const std::array<QRgb, 4> colours = clampedPalette(palette);
    // A permutation reads the lowest three bits of each index, so lanes 4 to 7 are never read.
    const __m256i table = _mm256_setr_epi32(int(colours[0]), int(colours[1]), int(colours[2]), int(colours[3]), 0, 0,
                                            0, 0);
    const __m256i clamp = _mm256_set1_epi32(kClampedCodes);
    // The colours of cells j..j+7, one per lane; the codes are widened unsigned, so that
    // negative ones clamp to 3 too.
    auto coloursAt = [&](int j) __attribute__((target("avx2"))) {
        const __m256i codes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells + j)));
        return _mm256_permutevar8x32_epi32(table, _mm256_min_epu32(codes, clamp));
    };
    auto store = [](QRgb* to, __m256i pixels) __attribute__((target("avx2"))) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), pixels);
    };
    // A store that straddles two cache lines is split in two, and a picture's rows start
    // wherever malloc put its pixels, often 16 bytes into a line. So the first few cells go
    // the portable way, up to the first whose pixels start on a vector boundary.
    int j = cellsBeforeAlignedPixels(out, n, cellSize);
    colourRowPortable(cells, out, j, cellSize, palette);
    if (cellSize == 1) {
        // Four vectors a turn: the loop's own count and jump are a fair share of so short a body.
        for (; j + 4 * kVectorPixels <= n; j += 4 * kVectorPixels) {
            store(out + j, coloursAt(j));
            store(out + j + kVectorPixels, coloursAt(j + kVectorPixels));
            store(out + j + 2 * kVectorPixels, coloursAt(j + 2 * kVectorPixels));
            store(out + j + 3 * kVectorPixels, coloursAt(j + 3 * kVectorPixels));
        }
        for (; j + kVectorPixels <= n; j += kVectorPixels) store(out + j, coloursAt(j));
    } else if (cellSize <= kVectorPixels) {
        // Eight cells make cellSize vectors of pixels; lane i of vector k is pixel 8k + i of
        // the eight cells, the colour of cell (8k + i) / cellSize.
        __m256i spread[kVectorPixels];  // a plain array: std::array would drop the vector type's alignment
        for (int k = 0; k < cellSize; ++k) {
            alignas(32) std::array<int, kVectorPixels> lanes{};
            for (int i = 0; i < kVectorPixels; ++i) lanes[static_cast<std::size_t>(i)] = (kVectorPixels * k + i) / cellSize;
            spread[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.data()));
        }
        for (; j + kVectorPixels <= n; j += kVectorPixels) {
            const __m256i eight = coloursAt(j);
            QRgb* to = out + std::ptrdiff_t{j} * cellSize;
            for (int k = 0; k < cellSize; ++k)
                store(to + kVectorPixels * k, _mm256_permutevar8x32_epi32(eight, spread[k]));
        }
    } else {
        // A cell wider than a vector: its colour in every lane, stored a vector at a time, the
        // last one overlapping the one before rather than leaving a tail.
        for (; j + kVectorPixels <= n; j += kVectorPixels) {
            alignas(32) std::array<QRgb, kVectorPixels> eight;
            _mm256_store_si256(reinterpret_cast<__m256i*>(eight.data()), coloursAt(j));
            for (int i = 0; i < kVectorPixels; ++i) {
                const __m256i pixels = _mm256_set1_epi32(static_cast<int>(eight[static_cast<std::size_t>(i)]));
                QRgb* to = out + std::ptrdiff_t{j + i} * cellSize;
                for (int x = 0; x + kVectorPixels < cellSize; x += kVectorPixels) store(to + x, pixels);
                store(to + cellSize - kVectorPixels, pixels);
            }
        }
    }
    colourRowPortable(cells + j, out + std::ptrdiff_t{j} * cellSize, n - j, cellSize, palette);
}

#else

void colourRowShuffled(const Cell* cells, QRgb* out, int n, int cellSize, const Palette& palette) {
    colourRowPortable(cells, out, n, cellSize, palette);
}
void colourRowWide(const Cell* cells, QRgb* out, int n, int cellSize, const Palette& palette) {
    colourRowPortable(cells, out, n, cellSize, palette);
}

#endif

}  // namespace detail

}  // namespace display
