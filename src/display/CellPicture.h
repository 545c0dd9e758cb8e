// The flat picture of a grid: one square of its state's colour per cell on a background.
#pragma once

#include "graphics/Color.h"
#include "graphics/Picture.h"

#include "automata/Grid.h"

#include <QRgb>

#include <array>
#include <span>

namespace display {

/// Fills `picture` (columns × cellSize by rows × cellSize pixels) with `background` and lays
/// a cellSize square of `stateColors[k - 1]` over it for every cell in state k >= 1; row 0
/// is the top row. Cells of any other code show the background. Takes one or two state
/// colours. Writes every pixel once, directly, so the cost does not grow with the number of
/// shown cells and the picture need not be cleared first.
void paintCells(graphics::Picture& picture, const automata::Grid& grid, int columns, int rows, int cellSize,
                const graphics::Color& background, std::span<const graphics::Color> stateColors);

/// Hands out the pictures of a drawer that makes a new one every step. A screen-sized picture
/// costs more in fresh pages than in drawing, so the pixels of a picture handed out earlier are
/// reused once nobody else holds them, the latest first; a picture a caller still holds is
/// never written again.
class PictureRecycler {
public:
    /// A picture of the given size that nobody else shares, its pixels whatever they were.
    graphics::Picture take(int width, int height);
    /// Remembers `picture`, just handed out, for reuse once its holders let it go.
    void handedOut(const graphics::Picture& picture);

private:
    graphics::Picture shown_;  // the last picture handed out, probably still shown
    graphics::Picture spare_;  // the one before: free once its holder took the next
};

/// A new picture of the whole grid of `lattice` at `cellSize` pixels per cell, its pixels
/// taken from `pictures`.
template <class LatticeT>
graphics::Picture latticePicture(const LatticeT& lattice, int cellSize, const graphics::Color& background,
                       std::span<const graphics::Color> stateColors, PictureRecycler& pictures) {
    const int columns = lattice.getRing();
    const int rows = lattice.getLines();
    graphics::Picture picture = pictures.take(columns * cellSize, rows * cellSize);
    paintCells(picture, lattice.evolutionSpace(), columns, rows, cellSize, background, stateColors);
    pictures.handedOut(picture);
    return picture;
}

/// The pixel values of the codes: [0] for every code without a colour, [1] for code 1, [2]
/// for code 2.
using Palette = std::array<QRgb, 3>;

namespace detail {

/// The first picture row of one lattice row: `cellSize` pixels per cell, `palette[code]` for
/// the codes 1 and 2, `palette[0]` for any other code; `n` cells fill n × cellSize pixels of
/// `out`. Three versions that give the same pixels, chosen by what the processor has
/// (automata::canShuffleWideBytes, automata::canShuffleBytes):
///  - Wide (AVX2): one permutation picks eight cells' colours, and a few more spread them over
///    cells of up to eight pixels without leaving the registers;
///  - Shuffled (SSSE3): byte shuffles pick sixteen cells' colours at one pixel per cell, and
///    larger cells take the portable version;
///  - Portable, which the compiler vectorises at one pixel per cell.
void colourRowPortable(const automata::Cell* cells, QRgb* out, int n, int cellSize, const Palette& palette);
void colourRowShuffled(const automata::Cell* cells, QRgb* out, int n, int cellSize, const Palette& palette);
void colourRowWide(const automata::Cell* cells, QRgb* out, int n, int cellSize, const Palette& palette);
}  // namespace detail

}  // namespace display
