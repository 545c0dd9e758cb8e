// LatticeDrawer: Quendra's flat drawer: drives its excitable simulation and draws one square per cell.
#pragma once

#include "display/ExcitableModel.h"
#include "display/FlatDrawer.h"
#include "graphics/Color.h"

namespace display {

/// Set-ups, switches and files go to the active lattice of its simulation; every picture
/// appends the active lattice's counters to the population history.
class LatticeDrawer : public display::FlatDrawer<display::ExcitableModel, 3> {
public:
    LatticeDrawer() : FlatDrawer(simulation::kExcitableFlat) {}

    /// Background and resting cells.
    const graphics::Color& colorRest() const { return colours_[0]; }
    void setColorRest(const graphics::Color& color) { colours_[0] = color; }
    const graphics::Color& colorExcited() const { return colours_[1]; }
    void setColorExcited(const graphics::Color& color) { colours_[1] = color; }
    const graphics::Color& colorRefractory() const { return colours_[2]; }
    void setColorRefractory(const graphics::Color& color) { colours_[2] = color; }
};

}  // namespace display
