// LatticeDrawer3D: Quendra's isometric drawer: each step's blocks drawn in front of the
// earlier steps, which recede one block depth per step.
#pragma once

#include "display/ExcitableModel.h"
#include "display/IsometricDrawer.h"
#include "display/Plane.h"
#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <memory>

namespace display {

/// Owns its excitable simulation (set-ups, switches, counters and history as the flat drawer),
/// the block plane of the current picture and the last picture.
class LatticeDrawer3D : public display::IsometricDrawer<display::ExcitableModel, quendra::Plane> {
public:
    LatticeDrawer3D() : IsometricDrawer(simulation::kExcitableIsometric) {}

    /// Restarts the history, builds a new plane for the active lattice and returns the picture
    /// of its present states on `background`.
    graphics::Picture getInitialImage(const graphics::Color& rest, const graphics::Color& excited,
                                      const graphics::Color& refractory, const graphics::Color& background,
                                      const graphics::Color& border, bool showRest, bool showExcited,
                                      bool showRefractory, int width, int height, int axis, bool relief) {
        return initialImage(width, height, background, [&](int columns, int rows) {
            return std::make_unique<quendra::Plane>(columns, rows, width, height, axis, showRest, showExcited, showRefractory, rest,
                                                    excited, refractory, border, relief);
        });
    }

    /// Relief on or off from the next picture.
    void setDisplayEdges(bool relief) {
        if (quendra::Plane* plane = mutablePlane()) plane->setDisplayEdges(relief);
    }
    /// New state and border colours from the next picture; the background stays the one given
    /// to the last initial picture.
    void changeColors(const graphics::Color& rest, const graphics::Color& excited, const graphics::Color& refractory,
                      const graphics::Color& /*background*/, const graphics::Color& border) {
        if (quendra::Plane* plane = mutablePlane()) plane->changeDisplayColors(rest, excited, refractory, border);
    }
};

}  // namespace display
