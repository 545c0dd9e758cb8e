// LatticeDrawer: Quendra's flat drawer: drives the excitable lattices and draws one square per cell.
#pragma once

#include "Color.h"
#include "ExcitableModel.h"
#include "CellPicture.h"
#include "Picture.h"

#include "Grid.h"

#include <filesystem>

/// Set-ups, switches and files go to the active lattice of its simulation; every picture
/// appends the active lattice's counters to the population history.
class LatticeDrawer : public display::ExcitableModel {
public:
    LatticeDrawer() : ExcitableModel(simulation::kExcitableFlat) {}

    /// Fills `picture` with the rest colour and draws a cellSize square for every excited and
    /// refractory cell of `grid` (row 0 at the top).
    void drawInImage(display::Picture& picture, const automata::Grid& grid, int columns, int rows) const;

    /// Restarts the history and returns the picture of the active lattice as it stands.
    display::Picture getInitialImage();
    /// Steps the active lattice once (unless it has no cells yet) and returns its picture.
    display::Picture getEvolutionImage();
    /// The picture of the active lattice as it is now, recording nothing: for cells set by
    /// hand between steps, which the next step's counts take in.
    display::Picture getCurrentImage();

    const display::Color& colorRest() const { return colorRest_; }
    void setColorRest(const display::Color& color) { colorRest_ = color; }
    const display::Color& colorExcited() const { return colorExcited_; }
    void setColorExcited(const display::Color& color) { colorExcited_ = color; }
    const display::Color& colorRefractory() const { return colorRefractory_; }
    void setColorRefractory(const display::Color& color) { colorRefractory_ = color; }

    /// Side in pixels of one cell's square.
    int cellSize() const { return cellSize_; }
    void setCellSize(int size) { cellSize_ = size; }

private:
    display::Picture pictureOfActive();
    display::Picture drawActive();

    display::PictureRecycler pictures_;

    int cellSize_ = 1;
    // Never seen in practice: the window sets every colour before a start.
    display::Color colorRest_{1.0, 0.0, 0.0, 0.0};
    display::Color colorExcited_{0.0, 1.0, 0.0, 0.0};
    display::Color colorRefractory_{0.0, 0.0, 1.0, 0.0};
};
