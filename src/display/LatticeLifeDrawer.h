// LatticeLifeDrawer: Tolvika's flat drawer: drives its Life-like simulation and draws one square
// per living cell.
#pragma once

#include "display/FlatDrawer.h"
#include "display/LifeModel.h"
#include "graphics/Color.h"

namespace display {

/// Set-ups, switches and files go to the active lattice of its simulation; every picture
/// appends the active lattice's living count to the population history.
class LatticeLifeDrawer : public display::FlatDrawer<display::LifeModel, 2> {
public:
    LatticeLifeDrawer() = default;

    /// Background and dead cells.
    const graphics::Color& colorDeath() const { return colours_[0]; }
    void setColorDeath(const graphics::Color& color) { colours_[0] = color; }
    const graphics::Color& colorAlive() const { return colours_[1]; }
    void setColorAlive(const graphics::Color& color) { colours_[1] = color; }
};

}  // namespace display
