// Plane: the isometric block planes of Quendra (three states) and Tolvika (two states).
#pragma once

#include "display/BlockPlane.h"

namespace quendra {

/// The block plane over rest (0), excited (1) and refractory (2) cells. Faces are outlined
/// 0.25 pixels wide; with relief off only the front faces are filled, without outline.
class Plane : public display::BlockPlane<3> {
public:
    /// Lays out a lattice of `sizeRing` columns × `numLines` rows on a picture of
    /// `pictureWidth` × `pictureHeight` pixels in orientation `axis` (0 to 3) and writes the
    /// creation trace lines. Colours are copied. Draws nothing.
    Plane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis, bool showRest, bool showExcited,
          bool showRefractory, const graphics::Color& rest, const graphics::Color& excited,
          const graphics::Color& refractory, const graphics::Color& border, bool displayEdges);

    /// New state and border colours from the next drawInImage on; the layout stays.
    void changeDisplayColors(const graphics::Color& rest, const graphics::Color& excited,
                             const graphics::Color& refractory, const graphics::Color& border);

    /// Relief: true draws solid blocks (front, lid and side, outlined), false only front faces.
    bool displayEdges() const { return relief(); }
    void setDisplayEdges(bool on) { setRelief(on); }
};

}  // namespace quendra

namespace tolvika {

/// The block plane over death (0) and alive (1) cells. Faces are outlined 0.3 pixels wide;
/// with relief off the front faces are filled and still outlined.
class Plane : public display::BlockPlane<2> {
public:
    /// As quendra::Plane, with two states.
    Plane(int sizeRing, int numLines, int pictureWidth, int pictureHeight, int axis, bool showDeath, bool showAlive,
          const graphics::Color& death, const graphics::Color& alive, const graphics::Color& border,
          bool displaySides);

    /// New state and border colours from the next drawInImage on; the layout stays.
    void changeDisplayColors(const graphics::Color& death, const graphics::Color& alive, const graphics::Color& border);

    /// Relief: true draws solid blocks (front, lid and side, outlined), false only front faces.
    bool displaySides() const { return relief(); }
    void setDisplaySides(bool on) { setRelief(on); }
};

}  // namespace tolvika
