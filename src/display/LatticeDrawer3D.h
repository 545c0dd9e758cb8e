// LatticeDrawer3D: Quendra's isometric drawer: each step's blocks drawn in front of the
// earlier steps, which recede one block depth per step.
#pragma once

#include "graphics/Color.h"
#include "ExcitableModel.h"
#include "IsometricFrames.h"
#include "graphics/Picture.h"
#include "Plane.h"

#include <filesystem>

/// Owns its excitable simulation (set-ups, switches, counters and history as the flat drawer),
/// the block plane of the current picture and a copy of the last picture. Calls that need a
/// plane, made before the first initial picture, do nothing.
class LatticeDrawer3D : public display::ExcitableModel {
public:
    LatticeDrawer3D() : ExcitableModel(simulation::kExcitableIsometric) {}

    /// Restarts the history, builds a new plane for the active lattice and returns the picture
    /// of its present states on `background`.
    graphics::Picture getInitialImage(const graphics::Color& rest, const graphics::Color& excited,
                                     const graphics::Color& refractory, const graphics::Color& background,
                                     const graphics::Color& border, bool showRest, bool showExcited,
                                     bool showRefractory, int width, int height, int axis, bool relief);
    /// Steps the active lattice and returns the new picture in front of the earlier ones.
    /// Before the first initial picture it returns an empty picture and steps nothing.
    graphics::Picture getEvolutionImage();

    /// Relief on or off from the next picture.
    void setDisplayEdges(bool relief);
    /// New state and border colours from the next picture; the background stays the one given
    /// to the last initial picture.
    void changeColors(const graphics::Color& rest, const graphics::Color& excited, const graphics::Color& refractory,
                      const graphics::Color& background, const graphics::Color& border);

    const quendra::Plane* plane() const { return frames_.plane(); }

private:
    display::IsometricFrames<quendra::Plane> frames_;
};
