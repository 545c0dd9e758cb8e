#include "LatticeLifeDrawer.h"

#include "CellPicture.h"

void LatticeLifeDrawer::drawInImage(display::Picture& picture, const automata::Grid& grid, int columns,
                                    int rows) const {
    const display::Color alive[] = {colorAlive_};
    display::paintCells(picture, grid, columns, rows, cellSize_, colorDeath_, alive);
}

display::Picture LatticeLifeDrawer::drawActive() {
    const display::Color states[] = {colorAlive_};
    return display::latticePicture(active(), cellSize_, colorDeath_, states, pictures_);
}

display::Picture LatticeLifeDrawer::pictureOfActive() {
    display::Picture picture = drawActive();
    simulation_.recordCounters();
    return picture;
}

display::Picture LatticeLifeDrawer::getInitialImage() {
    simulation_.restartHistory();
    return pictureOfActive();
}

display::Picture LatticeLifeDrawer::getEvolutionImage() {
    simulation_.step();
    return pictureOfActive();
}

display::Picture LatticeLifeDrawer::getCurrentImage() { return drawActive(); }
