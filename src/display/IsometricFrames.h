// IsometricFrames: the picture stack of an isometric drawer: each new picture starts as the
// previous one moved back by one block depth, and the plane draws the new step in front.
#pragma once

#include "graphics/Color.h"
#include "graphics/Picture.h"
#include "support/Trace.h"

#include "automata/Grid.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace display {

/// Owns the block plane of the current picture (absent before the first initial picture) and
/// the last picture made, shared with the caller rather than copied (pictures share pixels
/// until drawn into). `BlockPlaneT` offers changeColors(grid), stampInImage(picture), deltaX()
/// and deltaY().
template <class BlockPlaneT>
class IsometricFrames {
public:
    BlockPlaneT* plane() { return plane_.get(); }
    const BlockPlaneT* plane() const { return plane_.get(); }

    int width() const { return w_; }
    int height() const { return h_; }

    /// Starts a new stack: a `width` × `height` picture of `background` with the blocks of
    /// `grid` drawn by the plane that `makePlane()` builds, which replaces the earlier one.
    template <class MakePlane>
    graphics::Picture initial(int width, int height, const graphics::Color& background, const automata::Grid& grid,
                    MakePlane makePlane) {
        w_ = width;
        h_ = height;
        background_ = background;
        support::trace("Imagen de %d x %d\n", w_, h_);
        plane_ = makePlane();
        return restack(grid);
    }

    /// The next picture of the stack for `grid`, the states after a step: the previous
    /// picture moved by the plane's (deltaX, deltaY) over the background, the new blocks in
    /// front. Without a plane there is nothing to draw: an empty picture of the last size.
    graphics::Picture next(const automata::Grid& grid) {
        if (!plane_) return graphics::Picture(w_, h_);
        plane_->changeColors(grid);
        graphics::Picture picture = groundPicture();
        picture.copyShifted(previous_, plane_->deltaX(), plane_->deltaY());
        plane_->stampInImage(picture);
        previous_ = picture;
        return picture;
    }

    /// How many of the last pictures still show in the current one: each step moves the older
    /// blocks by (deltaX, deltaY), and blocks moved a whole picture's width or height are out of
    /// it. 0 without a plane; -1 when nothing ever moves out.
    int stepsInView() const {
        if (!plane_) return 0;
        const auto outAfter = [](int delta, int extent) {
            return delta == 0 ? -1 : (extent + std::abs(delta) - 1) / std::abs(delta);
        };
        const int across = outAfter(plane_->deltaX(), w_);
        const int down = outAfter(plane_->deltaY(), h_);
        if (across < 0) return down;
        if (down < 0) return across;
        return std::min(across, down);
    }

    /// A new stack from `grid` alone, on the plane, size and background of the current one:
    /// the picture of a lattice whose earlier steps were never drawn.
    graphics::Picture restack(const automata::Grid& grid) {
        if (!plane_) return graphics::Picture(w_, h_);
        plane_->changeColors(grid);
        graphics::Picture picture = groundPicture();
        plane_->stampInImage(picture);
        previous_ = picture;
        return picture;
    }

private:
    // A new picture of the background colour laid over transparency, as a fill over a fresh
    // picture gives it, written in one pass.
    graphics::Picture groundPicture() const {
        graphics::Picture picture = graphics::Picture::uncleared(w_, h_);
        picture.image().fill(graphics::over(background_, qRgba(0, 0, 0, 0)));
        return picture;
    }

    std::unique_ptr<BlockPlaneT> plane_;
    graphics::Picture previous_;
    graphics::Color background_;
    int w_ = 0;
    int h_ = 0;
};

}  // namespace display
