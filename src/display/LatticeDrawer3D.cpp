#include "LatticeDrawer3D.h"

#include <memory>

display::Picture LatticeDrawer3D::getInitialImage(const display::Color& rest, const display::Color& excited,
                                                  const display::Color& refractory,
                                                  const display::Color& background, const display::Color& border,
                                                  bool showRest, bool showExcited, bool showRefractory, int width,
                                                  int height, int axis, bool relief) {
    simulation_.restartHistory();
    const Lattice& lattice = active();
    display::Picture picture = frames_.initial(width, height, background, lattice.evolutionSpace(), [&] {
        return std::make_unique<quendra::Plane>(lattice.getRing(), lattice.getLines(), width, height, axis, showRest,
                                                showExcited, showRefractory, rest, excited, refractory, border,
                                                relief);
    });
    simulation_.recordCounters();
    return picture;
}

display::Picture LatticeDrawer3D::getEvolutionImage() {
    if (!frames_.plane()) return frames_.next(active().evolutionSpace());
    simulation_.step();
    display::Picture picture = frames_.next(active().evolutionSpace());
    simulation_.recordCounters();
    return picture;
}

void LatticeDrawer3D::setDisplayEdges(bool relief) {
    if (quendra::Plane* plane = frames_.plane()) plane->setDisplayEdges(relief);
}

void LatticeDrawer3D::changeColors(const display::Color& rest, const display::Color& excited,
                                   const display::Color& refractory, const display::Color& /*background*/,
                                   const display::Color& border) {
    if (quendra::Plane* plane = frames_.plane()) plane->changeDisplayColors(rest, excited, refractory, border);
}
