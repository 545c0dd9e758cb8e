// LatticeLifeDrawer3D: Tolvika's isometric drawer: each step's blocks drawn in front of the
// earlier steps, which recede one block depth per step.
#pragma once

#include "graphics/Color.h"
#include "IsometricFrames.h"
#include "LifeModel.h"
#include "graphics/Picture.h"
#include "Plane.h"

/// Owns its Life-like simulation (set-ups, switches, counters and history as the flat drawer),
/// with pictures made by a block plane. Calls that need a plane, made before the first initial
/// picture, do nothing.
class LatticeLifeDrawer3D : public display::LifeModel {
public:
    LatticeLifeDrawer3D() = default;

    /// Restarts the history, builds a new plane for the active lattice and returns the picture
    /// of its present states on `background`.
    graphics::Picture getInitialImage(const graphics::Color& death, const graphics::Color& alive,
                                     const graphics::Color& background, const graphics::Color& border, bool showDeath,
                                     bool showAlive, int width, int height, int axis, bool relief);
    /// Steps the active lattice and returns the new picture in front of the earlier ones.
    /// Before the first initial picture it returns an empty picture and steps nothing.
    graphics::Picture getEvolutionImage();

    /// New state and border colours from the next picture.
    void changeDisplayColors(const graphics::Color& death, const graphics::Color& alive, const graphics::Color& border);
    /// Relief on or off from the next picture.
    void setDisplaySides(bool relief);

    const tolvika::Plane* plane() const { return frames_.plane(); }

private:
    display::IsometricFrames<tolvika::Plane> frames_;
};
