// LatticeLifeDrawer3D: Tolvika's isometric drawer: each step's blocks drawn in front of the
// earlier steps, which recede one block depth per step.
#pragma once

#include "display/IsometricDrawer.h"
#include "display/LifeModel.h"
#include "display/Plane.h"
#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <memory>

namespace display {

/// Owns its Life-like simulation (set-ups, switches, counters and history as the flat drawer),
/// the block plane of the current picture and the last picture.
class LatticeLifeDrawer3D : public display::IsometricDrawer<display::LifeModel, tolvika::Plane> {
public:
    LatticeLifeDrawer3D() = default;

    /// Restarts the history, builds a new plane for the active lattice and returns the picture
    /// of its present states on `background`.
    graphics::Picture getInitialImage(const graphics::Color& death, const graphics::Color& alive,
                                      const graphics::Color& background, const graphics::Color& border, bool showDeath,
                                      bool showAlive, int width, int height, int axis, bool relief) {
        return initialImage(width, height, background, [&](int columns, int rows) {
            return std::make_unique<tolvika::Plane>(columns, rows, width, height, axis, showDeath, showAlive, death, alive, border,
                                      relief);
        });
    }

    /// New state and border colours from the next picture.
    void changeDisplayColors(const graphics::Color& death, const graphics::Color& alive,
                             const graphics::Color& border) {
        if (tolvika::Plane* plane = mutablePlane()) plane->changeDisplayColors(death, alive, border);
    }
    /// Relief on or off from the next picture.
    void setDisplaySides(bool relief) {
        if (tolvika::Plane* plane = mutablePlane()) plane->setDisplaySides(relief);
    }
};

}  // namespace display
