#include "LatticeDrawer.h"

#include "CellPicture.h"
#include "Trace.h"

#include <array>

void LatticeDrawer::drawInImage(display::Picture& picture, const automata::Grid& grid, int columns, int rows) const {
    const std::array<display::Color, 2> states{colorExcited_, colorRefractory_};
    display::paintCells(picture, grid, columns, rows, cellSize_, colorRest_, states);
}

display::Picture LatticeDrawer::pictureOfActive() {
    const std::array<display::Color, 2> states{colorExcited_, colorRefractory_};
    display::Picture picture = display::latticePicture(active(), cellSize_, colorRest_, states, pictures_);
    recordCounters();
    return picture;
}

display::Picture LatticeDrawer::getInitialImage() {
    clearHistory();
    return pictureOfActive();
}

display::Picture LatticeDrawer::getEvolutionImage() {
    stepActive();
    return pictureOfActive();
}

void LatticeDrawer::changeToLatticeWM(int tau, int functionType, int theta1, int theta2) {
    switchToMemory(tau, functionType, theta1, theta2, /*typeFirst=*/false);
}

bool LatticeDrawer::setupLatticeFromFile(int theta1, int theta2, const std::filesystem::path& path) {
    const bool loaded = loadPlain(theta1, theta2, path);
    support::trace("Cargo el archivo\n");
    return loaded;
}

bool LatticeDrawer::setupLatticeWMFromFile(int functionType, int theta1, int theta2,
                                           const std::filesystem::path& path) {
    const bool loaded = loadMemory(functionType, theta1, theta2, path);
    support::trace("Configuro lattWM\n");
    return loaded;
}

display::Picture LatticeDrawer::getCurrentImage() {
    const std::array<display::Color, 2> states{colorExcited_, colorRefractory_};
    return display::latticePicture(active(), cellSize_, colorRest_, states, pictures_);
}
