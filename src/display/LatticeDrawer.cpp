/*
 * Draws the active lattice as flat squares coloured by state. The initial picture restarts the
 * history and an evolution picture steps first; both then draw and record the counters, while the
 * current picture records nothing.
 */
#include "LatticeDrawer.h"

#include "CellPicture.h"

#include <array>

void LatticeDrawer::drawInImage(graphics::Picture& picture, const automata::Grid& grid, int columns, int rows) const {
    // Ordered from state 1 up, so state 2 takes entry 1, the refractory colour.
    const std::array<graphics::Color, 2> states{colorExcited_, colorRefractory_};
    display::paintCells(picture, grid, columns, rows, cellSize_, colorRest_, states);
}

graphics::Picture LatticeDrawer::drawActive() {
    const std::array<graphics::Color, 2> states{colorExcited_, colorRefractory_};
    return display::latticePicture(active(), cellSize_, colorRest_, states, pictures_);
}

graphics::Picture LatticeDrawer::pictureOfActive() {
    graphics::Picture picture = drawActive();
    simulation_.recordCounters();
    return picture;
}

graphics::Picture LatticeDrawer::getInitialImage() {
    simulation_.restartHistory();
    return pictureOfActive();
}

graphics::Picture LatticeDrawer::getEvolutionImage() {
    simulation_.step();
    return pictureOfActive();
}

graphics::Picture LatticeDrawer::getCurrentImage() { return drawActive(); }
