// LatticeLifeDrawer: Tolvika's flat drawer: drives the Life-like lattices and draws one square
// per living cell.
#pragma once

#include "graphics/Color.h"
#include "LifeModel.h"
#include "CellPicture.h"
#include "graphics/Picture.h"

#include "Grid.h"

#include <filesystem>
#include <string_view>
#include <vector>

/// Set-ups, switches and files go to the active lattice of its simulation; every picture
/// appends the active lattice's living count to the population history.
class LatticeLifeDrawer : public display::LifeModel {
public:
    LatticeLifeDrawer() = default;

    /// Fills `picture` with the death colour and draws a cellSize square for every living cell
    /// of `grid` (row 0 at the top).
    void drawInImage(graphics::Picture& picture, const automata::Grid& grid, int columns, int rows) const;

    /// Restarts the history and returns the picture of the active lattice as it stands.
    graphics::Picture getInitialImage();
    /// Steps the active lattice once (unless it has no cells yet) and returns its picture.
    graphics::Picture getEvolutionImage();
    /// The picture of the active lattice as it is now, recording nothing: for cells set by
    /// hand between steps, which the next step's counts take in.
    graphics::Picture getCurrentImage();

    const graphics::Color& colorDeath() const { return colorDeath_; }
    void setColorDeath(const graphics::Color& color) { colorDeath_ = color; }
    const graphics::Color& colorAlive() const { return colorAlive_; }
    void setColorAlive(const graphics::Color& color) { colorAlive_ = color; }

    int cellSize() const { return cellSize_; }
    void setCellSize(int size) { cellSize_ = size; }

private:
    graphics::Picture pictureOfActive();
    graphics::Picture drawActive();

    display::PictureRecycler pictures_;

    int cellSize_ = 1;
    // Never seen in practice: the window sets every colour before a start.
    graphics::Color colorDeath_{1.0, 0.0, 0.0, 0.0};
    graphics::Color colorAlive_{0.0, 1.0, 0.0, 0.0};
};
