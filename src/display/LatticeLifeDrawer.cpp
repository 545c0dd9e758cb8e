#include "LatticeLifeDrawer.h"

#include "CellPicture.h"
#include "ConfigFile.h"
#include "Trace.h"

void LatticeLifeDrawer::setupLattice(int columns, int rows, double death, double alive, std::string_view birth,
                                     std::string_view survival) {
    latticeType_ = 0;
    plain_.setupRule(birth, survival);
    support::trace("Dimensions %d %d\n", columns, rows);
    plain_.setDimensions(columns, rows);
    plain_.setRandomCondition(death, alive);
}

void LatticeLifeDrawer::setupLatticeWMemory(int columns, int rows, int tau, int functionType, double death,
                                            double alive, std::string_view birth, std::string_view survival) {
    latticeType_ = 1;
    memory_.setupRule(birth, survival);
    memory_.setFunctionType(functionType);
    memory_.setDimensions(columns, rows, tau);
    memory_.setRandomCondition(death, alive);
}

bool LatticeLifeDrawer::setupLatticeLifeFromFile(std::string_view birth, std::string_view survival,
                                                 const std::filesystem::path& path) {
    // A file that cannot be loaded changes nothing, not even which lattice is active.
    if (!automata::readConfigFile(path, automata::kLifeFormat, automata::kPlainFile)) return false;
    latticeType_ = 0;
    plain_.setupRule(birth, survival);
    const bool loaded = plain_.loadSpaceFromFile(path);
    support::trace("Cargo el archivo\n");
    return loaded;
}

bool LatticeLifeDrawer::setupLatticeLifeWMemoryFromFile(std::string_view birth, std::string_view survival,
                                                        const std::filesystem::path& path, int functionType) {
    if (!automata::readConfigFile(path, automata::kLifeFormat, automata::kMemoryFile)) return false;
    memory_.setFunctionType(functionType);
    latticeType_ = 1;
    memory_.setupRule(birth, survival);
    const bool loaded = memory_.loadSpaceFromFile(path);
    support::trace("Cargo el archivo\n");
    return loaded;
}

void LatticeLifeDrawer::changeLatticeRule(std::string_view birth, std::string_view survival) {
    latticeType_ = 0;
    plain_.setupRule(birth, survival);
}

void LatticeLifeDrawer::changeToLattice(std::string_view birth, std::string_view survival) {
    carryToPlain();
    latticeType_ = 0;
    plain_.setupRule(birth, survival);
}

void LatticeLifeDrawer::changeToLatticeWM(std::string_view birth, std::string_view survival, int tau,
                                          int functionType) {
    memory_.setFunctionType(functionType);
    carryToMemory(tau);
    latticeType_ = 1;
    memory_.changeTau(tau);
    memory_.setupRule(birth, survival);
}

void LatticeLifeDrawer::drawInImage(display::Picture& picture, const automata::Grid& grid, int columns,
                                    int rows) const {
    const display::Color alive[] = {colorAlive_};
    display::paintCells(picture, grid, columns, rows, cellSize_, colorDeath_, alive);
}

display::Picture LatticeLifeDrawer::pictureOfActive() {
    const display::Color states[] = {colorAlive_};
    display::Picture picture = display::latticePicture(active(), cellSize_, colorDeath_, states, pictures_);
    recordCounters();
    return picture;
}

display::Picture LatticeLifeDrawer::getInitialImage() {
    clearHistory();
    return pictureOfActive();
}

display::Picture LatticeLifeDrawer::getEvolutionImage() {
    stepActive();
    return pictureOfActive();
}

display::Picture LatticeLifeDrawer::getCurrentImage() {
    const display::Color states[] = {colorAlive_};
    return display::latticePicture(active(), cellSize_, colorDeath_, states, pictures_);
}
