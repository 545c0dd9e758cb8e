/*
 * Draws the active lattice as a receding stack of blocks. The initial picture builds the plane
 * that later calls rely on; each evolution then steps the simulation, lets `frames_` shift the
 * previous picture and stamp the new blocks over it, and records the counts.
 */
#include "LatticeDrawer3D.h"

#include <memory>

graphics::Picture LatticeDrawer3D::getInitialImage(const graphics::Color& rest, const graphics::Color& excited,
                                                  const graphics::Color& refractory,
                                                  const graphics::Color& background, const graphics::Color& border,
                                                  bool showRest, bool showExcited, bool showRefractory, int width,
                                                  int height, int axis, bool relief) {
    simulation_.restartHistory();
    const Lattice& lattice = active();
    // `initial` runs the lambda before it returns, so the references it captures are still alive
    // when the plane is built.
    graphics::Picture picture = frames_.initial(width, height, background, lattice.evolutionSpace(), [&] {
        return std::make_unique<quendra::Plane>(lattice.getRing(), lattice.getLines(), width, height, axis, showRest,
                                                showExcited, showRefractory, rest, excited, refractory, border,
                                                relief);
    });
    simulation_.recordCounters();
    return picture;
}

graphics::Picture LatticeDrawer3D::getEvolutionImage() {
    // Without a plane `next` returns an empty picture, and leaving here keeps the lattice and its
    // history where they were.
    if (!frames_.plane()) return frames_.next(active().evolutionSpace());
    simulation_.step();
    graphics::Picture picture = frames_.next(active().evolutionSpace());
    simulation_.recordCounters();
    return picture;
}

void LatticeDrawer3D::setDisplayEdges(bool relief) {
    if (quendra::Plane* plane = frames_.plane()) plane->setDisplayEdges(relief);
}

void LatticeDrawer3D::changeColors(const graphics::Color& rest, const graphics::Color& excited,
                                   const graphics::Color& refractory, const graphics::Color& /*background*/,
                                   const graphics::Color& border) {
    // Blocks already drawn keep their old colours, because `next` copies them as pixels from the
    // previous picture.
    if (quendra::Plane* plane = frames_.plane()) plane->changeDisplayColors(rest, excited, refractory, border);
}
