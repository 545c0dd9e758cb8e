#include "LatticeLifeDrawer3D.h"

#include <memory>

display::Picture LatticeLifeDrawer3D::getInitialImage(const display::Color& death, const display::Color& alive,
                                                      const display::Color& background,
                                                      const display::Color& border, bool showDeath, bool showAlive,
                                                      int width, int height, int axis, bool relief) {
    simulation_.restartHistory();
    const LatticeLife& lattice = active();
    display::Picture picture = frames_.initial(width, height, background, lattice.evolutionSpace(), [&] {
        return std::make_unique<tolvika::Plane>(lattice.getRing(), lattice.getLines(), width, height, axis, showDeath,
                                                showAlive, death, alive, border, relief);
    });
    simulation_.recordCounters();
    return picture;
}

display::Picture LatticeLifeDrawer3D::getEvolutionImage() {
    if (!frames_.plane()) return frames_.next(active().evolutionSpace());
    simulation_.step();
    display::Picture picture = frames_.next(active().evolutionSpace());
    simulation_.recordCounters();
    return picture;
}

void LatticeLifeDrawer3D::changeDisplayColors(const display::Color& death, const display::Color& alive,
                                              const display::Color& border) {
    if (tolvika::Plane* plane = frames_.plane()) plane->changeDisplayColors(death, alive, border);
}

void LatticeLifeDrawer3D::setDisplaySides(bool relief) {
    if (tolvika::Plane* plane = frames_.plane()) plane->setDisplaySides(relief);
}
