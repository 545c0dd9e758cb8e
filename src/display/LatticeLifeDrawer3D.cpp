/*
 * Turns a Life-like simulation into a run of isometric pictures. The first picture restarts the
 * history and builds the block plane; later ones step the simulation, draw and record. Colour and
 * relief changes go straight to the plane, so they have no effect until a first picture has been
 * made.
 */
#include "LatticeLifeDrawer3D.h"

#include <memory>

graphics::Picture LatticeLifeDrawer3D::getInitialImage(const graphics::Color& death, const graphics::Color& alive,
                                                      const graphics::Color& background,
                                                      const graphics::Color& border, bool showDeath, bool showAlive,
                                                      int width, int height, int axis, bool relief) {
    simulation_.restartHistory();
    const LatticeLife& lattice = active();
    graphics::Picture picture = frames_.initial(width, height, background, lattice.evolutionSpace(), [&] {
        return std::make_unique<tolvika::Plane>(lattice.getRing(), lattice.getLines(), width, height, axis, showDeath,
                                                showAlive, death, alive, border, relief);
    });
    simulation_.recordCounters();
    return picture;
}

graphics::Picture LatticeLifeDrawer3D::getEvolutionImage() {
    // Before the first picture there is no plane, so the simulation is not stepped and no counters
    // are recorded.
    if (!frames_.plane()) return frames_.next(active().evolutionSpace());
    // Stepping comes first, so the picture and the counters recorded after it belong to the same
    // generation.
    simulation_.step();
    graphics::Picture picture = frames_.next(active().evolutionSpace());
    simulation_.recordCounters();
    return picture;
}

void LatticeLifeDrawer3D::changeDisplayColors(const graphics::Color& death, const graphics::Color& alive,
                                              const graphics::Color& border) {
    if (tolvika::Plane* plane = frames_.plane()) plane->changeDisplayColors(death, alive, border);
}

void LatticeLifeDrawer3D::setDisplaySides(bool relief) {
    if (tolvika::Plane* plane = frames_.plane()) plane->setDisplaySides(relief);
}
