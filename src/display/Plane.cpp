/*
 * Adapts the named states of two automata to the general BlockPlane, which does the layout and
 * drawing. Each constructor packs its flags and colours into lists and picks a variant that fixes
 * line width, outlining and tracing. Later colour changes go through setColors and leave the show
 * flags and the variant as they are.
 */
#include "display/Plane.h"

namespace {

constexpr display::PlaneVariant kQuendra{
    .lineWidth = 0.25, .outlineFrontsWithoutRelief = false, .traceLatticeSize = true, .traceSampling = false};
constexpr display::PlaneVariant kTolvika{
    .lineWidth = 0.3, .outlineFrontsWithoutRelief = true, .traceLatticeSize = false, .traceSampling = true};

}  // namespace

namespace quendra {

// A place in either list is the cell state it serves: rest 0, excited 1, refractory 2. Another
// order would paint or hide the wrong cells.
Plane::Plane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis, bool showRest,
             bool showExcited, bool showRefractory, const graphics::Color& rest, const graphics::Color& excited,
             const graphics::Color& refractory, const graphics::Color& border, bool displayEdges)
    : BlockPlane(sizeRing, numLines, pictureWidth, pictureHeight, axis, {showRest, showExcited, showRefractory},
                 {rest, excited, refractory}, border, displayEdges, kQuendra) {}

void Plane::changeDisplayColors(const graphics::Color& rest, const graphics::Color& excited,
                                const graphics::Color& refractory, const graphics::Color& border) {
    setColors({rest, excited, refractory}, border);
}

}  // namespace quendra

namespace tolvika {

Plane::Plane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis, bool showDeath,
             bool showAlive, const graphics::Color& death, const graphics::Color& alive, const graphics::Color& border,
             bool displaySides)
    : BlockPlane(sizeRing, numLines, pictureWidth, pictureHeight, axis, {showDeath, showAlive}, {death, alive},
                 border, displaySides, kTolvika) {}

void Plane::changeDisplayColors(const graphics::Color& death, const graphics::Color& alive,
                                const graphics::Color& border) {
    // Same order as in the constructor, so a cell of state 1 takes the alive colour.
    setColors({death, alive}, border);
}

}  // namespace tolvika
