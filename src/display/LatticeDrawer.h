// LatticeDrawer: Quendra's flat drawer: drives the excitable lattices and draws one square per cell.
#pragma once

#include "graphics/Color.h"
#include "ExcitableModel.h"
#include "CellPicture.h"
#include "graphics/Picture.h"

#include "Grid.h"

#include <filesystem>

/// Set-ups, switches and files go to the active lattice of its simulation; every picture
/// appends the active lattice's counters to the population history.
class LatticeDrawer : public display::ExcitableModel {
public:
    LatticeDrawer() : ExcitableModel(simulation::kExcitableFlat) {}

    /// Fills `picture` with the rest colour and draws a cellSize square for every excited and
    /// refractory cell of `grid` (row 0 at the top).
    void drawInImage(graphics::Picture& picture, const automata::Grid& grid, int columns, int rows) const;

    /// Restarts the history and returns the picture of the active lattice as it stands.
    graphics::Picture getInitialImage();
    /// Steps the active lattice once (unless it has no cells yet) and returns its picture.
    graphics::Picture getEvolutionImage();
    /// The picture of the active lattice as it is now, recording nothing: for cells set by
    /// hand between steps, which the next step's counts take in.
    graphics::Picture getCurrentImage();

    const graphics::Color& colorRest() const { return colorRest_; }
    void setColorRest(const graphics::Color& color) { colorRest_ = color; }
    const graphics::Color& colorExcited() const { return colorExcited_; }
    void setColorExcited(const graphics::Color& color) { colorExcited_ = color; }
    const graphics::Color& colorRefractory() const { return colorRefractory_; }
    void setColorRefractory(const graphics::Color& color) { colorRefractory_ = color; }

    /// Side in pixels of one cell's square.
    int cellSize() const { return cellSize_; }
    void setCellSize(int size) { cellSize_ = size; }

private:
    graphics::Picture pictureOfActive();
    graphics::Picture drawActive();

    display::PictureRecycler pictures_;

    int cellSize_ = 1;
    // Never seen in practice: the window sets every colour before a start.
    graphics::Color colorRest_{1.0, 0.0, 0.0, 0.0};
    graphics::Color colorExcited_{0.0, 1.0, 0.0, 0.0};
    graphics::Color colorRefractory_{0.0, 0.0, 1.0, 0.0};
};
