/*
 * Draws a two-state lattice as flat squares, with the dead colour as background. Initial and
 * evolution pictures add one history entry each, after the restart or the step; the current
 * picture adds none.
 */
#include "LatticeLifeDrawer.h"

#include "CellPicture.h"

void LatticeLifeDrawer::drawInImage(graphics::Picture& picture, const automata::Grid& grid, int columns,
                                    int rows) const {
    const graphics::Color alive[] = {colorAlive_};
    display::paintCells(picture, grid, columns, rows, cellSize_, colorDeath_, alive);
}

graphics::Picture LatticeLifeDrawer::drawActive() {
    // A single entry is enough: it serves state 1, and state 0 is left as background.
    const graphics::Color states[] = {colorAlive_};
    return display::latticePicture(active(), cellSize_, colorDeath_, states, pictures_);
}

graphics::Picture LatticeLifeDrawer::pictureOfActive() {
    graphics::Picture picture = drawActive();
    simulation_.recordCounters();
    return picture;
}

graphics::Picture LatticeLifeDrawer::getInitialImage() {
    simulation_.restartHistory();
    return pictureOfActive();
}

graphics::Picture LatticeLifeDrawer::getEvolutionImage() {
    simulation_.step();
    return pictureOfActive();
}

graphics::Picture LatticeLifeDrawer::getCurrentImage() { return drawActive(); }
