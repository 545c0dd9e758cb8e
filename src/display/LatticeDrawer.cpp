#include "LatticeDrawer.h"

#include "CellPicture.h"

#include <array>

void LatticeDrawer::drawInImage(display::Picture& picture, const automata::Grid& grid, int columns, int rows) const {
    const std::array<display::Color, 2> states{colorExcited_, colorRefractory_};
    display::paintCells(picture, grid, columns, rows, cellSize_, colorRest_, states);
}

display::Picture LatticeDrawer::drawActive() {
    const std::array<display::Color, 2> states{colorExcited_, colorRefractory_};
    return display::latticePicture(active(), cellSize_, colorRest_, states, pictures_);
}

display::Picture LatticeDrawer::pictureOfActive() {
    display::Picture picture = drawActive();
    simulation_.recordCounters();
    return picture;
}

display::Picture LatticeDrawer::getInitialImage() {
    simulation_.restartHistory();
    return pictureOfActive();
}

display::Picture LatticeDrawer::getEvolutionImage() {
    simulation_.step();
    return pictureOfActive();
}

display::Picture LatticeDrawer::getCurrentImage() { return drawActive(); }
