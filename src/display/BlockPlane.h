// BlockPlane: the isometric block plane both simulators share, over their number of states.
#pragma once

#include "graphics/Color.h"
#include "automata/Grid.h"
#include "graphics/Path.h"

#include <QPointF>
#include <QRgb>

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {
class Painter;
class Picture;
}  // namespace graphics

namespace display {

/// The figures the layout was worked out from, in picture pixels, kept for inspection.
/// Figures an orientation does not use stay 0.
struct PlaneLayout {
    int Wu = 0;  ///< usable width, truncate(W × 0.65)
    int Hu = 0;  ///< usable height, truncate(H × 0.65)
    // Axes 0 and 1.
    int A = 0;       ///< horizontal run of a mosaic row before it is split into blocks
    int T = 0;       ///< drop of that run at 30 degrees
    int U = 0;       ///< height left for the stacked rows, Hu − T
    int D = 0;       ///< length of the slanted run
    int firstB = 0;  ///< block height before it grows to fill the picture
    int B = 0;       ///< block height
    int E = 0;       ///< block run (horizontal extent of one block)
    int Q = 0;       ///< block rise (how far a row falls or rises across one block)
    int S = 0;       ///< total height of the wall
    // Axes 2 and 3.
    int TH = 0;  ///< tile height, after the axis-3 growth
    int TW = 0;  ///< tile width, after the axis-3 growth
};

/// Whether a picture of `pictureWidth` × `pictureHeight` pixels has a block layout on `axis`
/// (0 to 3) for a lattice with rows and columns: false exactly where BlockPlane lays out
/// nothing for such a lattice (see below).
bool hasIsometricLayout(int axis, int pictureWidth, int pictureHeight);

/// What tells the two simulators' planes apart besides their number of states.
struct PlaneVariant {
    double lineWidth = 0.25;                  ///< outline width of every face
    bool outlineFrontsWithoutRelief = false;  ///< with relief off, still stroke the front faces
    bool traceLatticeSize = false;            ///< write "Altura en celulas ..." at creation
    bool traceSampling = false;               ///< write the "sub lines ..." lines (axes 2 and 3)
};

/// A field of blocks, one per (sampled) lattice cell, seen at an angle. Orientations (`axis`):
/// 0 and 1 a wall whose rows fall (0) or rise (1) to the right by 30 degrees; 3 a flat field of
/// squares with an oblique depth; 2 that field turned by 30 degrees. The whole layout and every
/// face path are made once at creation; a frame only copies states in (changeColors) and fills
/// and strokes the ready paths (drawInImage), or stamps blocks rasterised once (stampInImage).
///
/// Mosaic (i, j) is row i, column j; row 0 shows the first lattice row and lies at the top,
/// column 0 shows the first cell of each row. Mosaic (i, j) shows cell
/// (i × subsampleLines, j × subsampleRing).
///
/// Sizes the layout rules cannot be carried out for give a plane that lays out nothing (no
/// mosaics, deltaX = deltaY = 0, draws nothing) rather than one that divides by zero or
/// searches forever for a sampling step:
/// - an axis outside 0..3;
/// - a lattice with no rows or no columns;
/// - axes 2 and 3: a picture under 2 pixels wide or high (no usable pixel for a tile);
/// - axes 0 and 1: a picture whose slanted rows leave no height for the rows (Hu < T; on
///   axis 1 a picture about 1.9 times as wide as high, or wider).
/// Negative sizes count among these. Other small sizes follow the layout rules, with block
/// sizes and shifts held at 1.
template <int States>
class BlockPlane {
public:
    using Colors = std::array<graphics::Color, States>;
    using Shown = std::array<bool, States>;

    /// Horizontal and vertical shift, in pixels, of one block depth; the drawer moves the
    /// previous picture by it before each new step.
    int deltaX() const { return deltaX_; }
    int deltaY() const { return deltaY_; }

    /// Copies the sampled states of `grid` (indexed [lattice row][lattice column]) into the
    /// mosaics. Only cells inside `grid` are read: with a grid of another shape than the plane
    /// was made for, mosaics whose cell lies outside it keep their state.
    void changeColors(const automata::Grid& grid);

    /// Draws the blocks of the shown states into the painter's picture, farther faces first.
    /// Mosaics of hidden states, or holding no state code, are left out. Does not clear.
    void drawInImage(graphics::Painter& painter) const;

    /// Draws the same blocks as drawInImage, in the same order, into `picture`, which has the
    /// size the plane was made for, by laying over it a copy of each block rasterised once per
    /// state (at creation, and again when colours or relief change) rather than filling and
    /// stroking its faces anew. Pixels may differ from drawInImage's by the rounding of the
    /// blend; on axis 2, whose corners fall between pixels, also along block edges, since each
    /// block is copied from the nearest of 8 × 8 sub-pixel positions rasterised. Planes whose
    /// blocks are too large to keep rasterised, and pictures of another size, get drawInImage.
    void stampInImage(graphics::Picture& picture) const;
    /// Whether stampInImage stamps rasterised blocks (rather than drawing faces).
    bool stamps() const { return !stamps_.pixels.empty(); }

    /// Mosaic columns and rows after sampling.
    int width() const { return width_; }
    int height() const { return height_; }
    int axis() const { return axis_; }
    int subsampleRing() const { return subsampleRing_; }
    int subsampleLines() const { return subsampleLines_; }
    /// True when columns are drawn first to last (axes 0, 2, 3), false for last to first.
    bool reverseRow() const { return reverseRow_; }
    const PlaneLayout& layout() const { return layout_; }

    /// Faces of mosaic (i, j), in picture coordinates; valid for the plane's life.
    const graphics::Path& front(int i, int j) const { return front_[index(i, j)]; }
    const graphics::Path& lid(int i, int j) const { return lid_[index(i, j)]; }
    const graphics::Path& side(int i, int j) const { return side_[index(i, j)]; }
    /// State last copied into mosaic (i, j); 0 after creation.
    automata::Cell mosaicColor(int i, int j) const { return mosaicColors_.cells()[index(i, j)]; }

protected:
    /// Lays out the plane for a lattice of `sizeRing` columns × `numLines` rows on a picture of
    /// `pictureWidth` × `pictureHeight` pixels and writes the creation trace lines.
    BlockPlane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis, const Shown& show,
               const Colors& colors, const graphics::Color& border, bool relief, const PlaneVariant& variant);

    bool relief() const { return relief_; }
    void setRelief(bool relief);
    void setColors(const Colors& colors, const graphics::Color& border);

private:
    std::size_t index(int i, int j) const {
        assert(i >= 0 && i < height_ && j >= 0 && j < width_ && "no such mosaic");
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(j);
    }
    void layOutWall(int pictureWidth, int pictureHeight);
    void layOutField(int pictureWidth, int pictureHeight);
    void addFaces(graphics::Path front, graphics::Path lid, graphics::Path side);
    void drawBlock(graphics::Painter& painter, int state, const graphics::Path& front, const graphics::Path& lid, const graphics::Path& side) const;
    void placeStamps(int pictureWidth, int pictureHeight);
    void rasteriseBlocks();

    int width_ = 0;
    int height_ = 0;
    automata::Grid mosaicColors_;
    // Faces of mosaic (i, j) at i × width + j.
    std::vector<graphics::Path> front_;
    std::vector<graphics::Path> lid_;
    std::vector<graphics::Path> side_;
    int axis_ = 0;
    int subsampleRing_ = 1;
    int subsampleLines_ = 1;
    int sizeRing_ = 0;
    int numLines_ = 0;
    Shown show_{};
    Colors colors_{};
    graphics::Color border_;
    bool reverseRow_ = true;
    bool relief_ = true;
    int deltaX_ = 0;
    int deltaY_ = 0;
    PlaneLayout layout_;
    PlaneVariant variant_;

    // Every block is the block of mosaic (0, 0) moved, so one raster per state and sub-pixel
    // position serves all mosaics. Empty when the plane draws faces instead.
    struct Stamps {
        int pictureWidth = 0;
        int pictureHeight = 0;
        int width = 0;  // of each raster
        int height = 0;
        QPointF shift;  // moves mosaic (0, 0)'s faces into a raster at sub-pixel position 0
        std::vector<std::uint8_t> positions;  // sub-pixel positions in use, 8 × y + x eighths
        std::vector<std::uint8_t> position;   // per mosaic, an index into positions
        std::vector<std::int32_t> left;       // per mosaic, the raster's first column in the picture
        std::vector<std::int32_t> top;        // per mosaic, its first row, counted from the top
        std::vector<QRgb> pixels;             // rasters by state, then position; shown states only
    } stamps_;
};

extern template class BlockPlane<2>;
extern template class BlockPlane<3>;

}  // namespace display
