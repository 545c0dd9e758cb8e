// FlatDrawer: what both flat drawers do alike: one square per cell on the background, one
// population history entry per picture.
#pragma once

#include "display/CellPicture.h"
#include "automata/Grid.h"
#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <array>
#include <span>

namespace display {

/// A flat drawer over `Model` (a drawer facade owning its simulation) with `States` colours:
/// [0] the background and state 0, [k] state k. Cells of any other code show the background.
template <class Model, int States>
class FlatDrawer : public Model {
public:
    /// Fills `picture` with the background colour and draws a cellSize square for every cell of
    /// `grid` in a state above 0 (row 0 at the top).
    void drawInImage(graphics::Picture& picture, const automata::Grid& grid, int columns, int rows) const {
        paintCells(picture, grid, columns, rows, cellSize_, colours_[0], stateColours());
    }

    /// Restarts the history and returns the picture of the active lattice as it stands.
    graphics::Picture getInitialImage() {
        this->simulation_.restartHistory();
        return pictureOfActive();
    }
    /// Steps the active lattice once (unless it has no cells yet) and returns its picture.
    graphics::Picture getEvolutionImage() {
        this->simulation_.step();
        return pictureOfActive();
    }
    /// Steps as getEvolutionImage does, recording the step's counts, but draws nothing: for
    /// steps whose pictures nobody sees.
    void advance() {
        this->simulation_.step();
        this->simulation_.recordCounters();
    }
    /// The picture of the active lattice as it is now, recording nothing: for cells set by
    /// hand between steps, which the next step's counts take in.
    graphics::Picture getCurrentImage() {
        return latticePicture(this->active(), cellSize_, colours_[0], stateColours(), pictures_);
    }

    /// Side in pixels of one cell's square.
    int cellSize() const { return cellSize_; }
    void setCellSize(int size) { cellSize_ = size; }

protected:
    template <class... Args>
    explicit FlatDrawer(Args&&... modelArguments) : Model(std::forward<Args>(modelArguments)...) {}

    // Never seen in practice: the window sets every colour before a start.
    std::array<graphics::Color, States> colours_ = [] {
        std::array<graphics::Color, States> defaults{};
        for (int k = 0; k < States; ++k)
            defaults[static_cast<std::size_t>(k)] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, 0.0};
        return defaults;
    }();

private:
    std::span<const graphics::Color> stateColours() const { return std::span(colours_).subspan(1); }

    graphics::Picture pictureOfActive() {
        graphics::Picture picture = getCurrentImage();
        this->simulation_.recordCounters();
        return picture;
    }

    PictureRecycler pictures_;
    int cellSize_ = 1;
};

}  // namespace display
