// The flat picture of a grid: one square of its state's colour per cell on a background.
#pragma once

#include "Color.h"
#include "Picture.h"

#include "Grid.h"

#include <QRgb>

#include <array>
#include <span>

namespace display {

/// Fills `picture` (columns × cellSize by rows × cellSize pixels) with `background` and lays
/// a cellSize square of `stateColors[k - 1]` over it for every cell in state k >= 1; row 0
/// is the top row. Cells of any other code show the background. Takes one or two state
/// colours. Writes every pixel once, directly, so the cost does not grow with the number of
/// shown cells and the picture need not be cleared first.
void paintCells(Picture& picture, const automata::Grid& grid, int columns, int rows, int cellSize,
                const Color& background, std::span<const Color> stateColors);

/// A new picture of the whole grid of `lattice` at `cellSize` pixels per cell.
template <class LatticeT>
Picture latticePicture(const LatticeT& lattice, int cellSize, const Color& background,
                       std::span<const Color> stateColors) {
    const int columns = lattice.getRing();
    const int rows = lattice.getLines();
    Picture picture = Picture::uncleared(columns * cellSize, rows * cellSize);
    paintCells(picture, lattice.evolutionSpace(), columns, rows, cellSize, background, stateColors);
    return picture;
}

/// The pixel values of the codes: [0] for every code without a colour, [1] for code 1, [2]
/// for code 2.
using Palette = std::array<QRgb, 3>;

namespace detail {

/// One pixel per cell: `palette[code]` for the codes 1 and 2, `palette[0]` for any other code.
/// Two versions that give the same pixels: one with SSSE3 byte shuffles, which pick sixteen
/// cells' colours with a few instructions, and a portable one the compiler vectorises, for
/// processors without them (automata::canShuffleBytes).
void colourRowPortable(const automata::Cell* cells, QRgb* out, int n, const Palette& palette);
void colourRowShuffled(const automata::Cell* cells, QRgb* out, int n, const Palette& palette);

}  // namespace detail

}  // namespace display
