// LatticePictures: the flat and isometric pictures of one or two lattices, drawn from their
// grids: the look of the pictures and the isometric stacks are all it keeps, never a lattice.
#pragma once

#include "display/CellPicture.h"
#include "display/IsometricFrames.h"
#include "automata/Grid.h"
#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <array>
#include <span>

namespace display {

/// Pictures of up to two sides with `States` cell states and block planes of type `PlaneT`.
/// Flat: one cellSize square per cell, colours[0] the background and state 0. Isometric: each
/// side's stack (IsometricFrames), which needs its initial picture before the next ones.
template <class PlaneT, int States>
class LatticePictures {
public:
    static constexpr int kSides = 2;

    int cellSize() const { return cellSize_; }
    /// The flat look: the colour of each state (state 0's is the background) and the cell size.
    void setFlatLook(const std::array<graphics::Color, States>& colours, int cellSize) {
        colours_ = colours;
        cellSize_ = cellSize;
    }

    /// The flat picture of `grid` for side `side`, whose pixels are reused once the picture
    /// handed out before the last is let go.
    graphics::Picture flat(int side, const automata::Grid& grid) {
        const std::span<const graphics::Color> states = std::span(colours_).subspan(1);
        graphics::Picture picture = recyclers_[index(side)].take(grid.columns() * cellSize_, grid.rows() * cellSize_);
        paintCells(picture, grid, grid.columns(), grid.rows(), cellSize_, colours_[0], states);
        recyclers_[index(side)].handedOut(picture);
        return picture;
    }

    /// A new isometric stack for side `side`: a `width` × `height` picture of `background` with
    /// the blocks of `grid`, drawn by the plane that `makePlane(columns, rows)` builds.
    template <class MakePlane>
    graphics::Picture initialIsometric(int side, int width, int height, const graphics::Color& background,
                                       const automata::Grid& grid, MakePlane makePlane) {
        return stacks_[index(side)].initial(width, height, background, grid,
                                            [&] { return makePlane(grid.columns(), grid.rows()); });
    }
    /// The next picture of side `side`'s stack, for `grid` after a step.
    graphics::Picture nextIsometric(int side, const automata::Grid& grid) { return stacks_[index(side)].next(grid); }
    /// Side `side`'s stack started again from `grid` alone.
    graphics::Picture restacked(int side, const automata::Grid& grid) { return stacks_[index(side)].restack(grid); }
    /// How many of the last steps show in side 0's isometric picture (IsometricFrames::stepsInView).
    int stepsInView() const { return stacks_[0].stepsInView(); }
    /// Side `side`'s block plane; none before its first initial picture.
    PlaneT* plane(int side) { return stacks_[index(side)].plane(); }
    const PlaneT* plane(int side) const { return stacks_[index(side)].plane(); }

private:
    static std::size_t index(int side) { return side == 0 ? 0 : 1; }

    // Never seen in practice: the window sets the look before a start.
    std::array<graphics::Color, States> colours_ = [] {
        std::array<graphics::Color, States> defaults{};
        for (int k = 0; k < States; ++k)
            defaults[static_cast<std::size_t>(k)] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, 0.0};
        return defaults;
    }();
    int cellSize_ = 1;
    std::array<PictureRecycler, kSides> recyclers_;
    std::array<IsometricFrames<PlaneT>, kSides> stacks_;
};

}  // namespace display
