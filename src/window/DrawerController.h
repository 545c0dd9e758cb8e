// DrawerController: the part of a simulator window that both simulators answer alike from their
// drawers: a flat and an isometric drawer for each side of a comparison.
#pragma once

#include "window/SimulatorController.h"

#include <array>
#include <cstddef>
#include <filesystem>

namespace window {

/// The SimulatorController hooks that only step, draw, clear, go back in or edit the drawers,
/// for drawers of types `Flat` and `Isometric` that share the model `Model` (a drawer facade
/// over one simulation). Side 0 is the window's own lattice, side 1 the compared one.
template <class Flat, class Isometric, class Model>
class DrawerController : public SimulatorController {
public:
    const Flat& drawer() const { return flat_[0]; }
    const Isometric& drawer3D() const { return isometric_[0]; }
    const Flat& secondDrawer() const { return flat_[1]; }
    const Isometric& secondDrawer3D() const { return isometric_[1]; }

protected:
    using SimulatorController::SimulatorController;

    Flat& flat(int side) { return flat_[index(side)]; }
    Isometric& isometric(int side) { return isometric_[index(side)]; }
    /// The drawer of `side` the last Start made active.
    Model& model(int side) {
        if (enable3D()) return isometric(side);
        return flat(side);
    }
    const Model& model(int side) const {
        if (enable3D()) return isometric_[index(side)];
        return flat_[index(side)];
    }
    Model& active() { return model(0); }
    const Model& active() const { return model(0); }

    QImage flatInitialImage(int side) override { return flat(side).getInitialImage().image(); }
    QImage evolutionImage(int side) override {
        return (enable3D() ? isometric(side).getEvolutionImage() : flat(side).getEvolutionImage()).image();
    }
    void advanceUndrawn(int side) override {
        if (enable3D())
            isometric(side).advance();
        else
            flat(side).advance();
    }
    QImage clearFlat(int side) override {
        Flat& drawer = flat(side);
        drawer.clear();
        drawer.simulation().restartSteps();
        return drawer.getInitialImage().image();
    }
    void clearIsometric(int side) override {
        isometric(side).clear();
        isometric(side).simulation().restartSteps();
    }
    QImage flatCurrentImage(int side) override { return flat(side).getCurrentImage().image(); }
    const automata::Grid& sideGrid(int side) const override { return model(side).active().evolutionSpace(); }
    int activeStep() const override { return active().getCurrentTime(); }
    int isometricStepsInView() const override { return isometric_[0].stepsInView(); }
    QImage isometricRestacked(int side) override { return isometric(side).restackedImage().image(); }
    int earliestStepBack(int side) const override { return model(side).simulation().earliestStepBack(); }
    int restoreAtOrBefore(int side, int step) override { return model(side).simulation().restoreAtOrBefore(step); }
    void setBackBytes(std::size_t bytes) override {
        for (int side = 0; side < 2; ++side) {
            flat(side).simulation().setBackLimits(bytes, kBackSteps);
            isometric(side).simulation().setBackLimits(bytes, kBackSteps);
        }
    }
    int flatCellSize() const override { return flat_[0].cellSize(); }
    support::Result<> saveActive(const std::filesystem::path& path) override { return active().simulation().save(path); }

    // The window's own lattice for patterns; an edit reaches the compared lattice too.
    const automata::Grid& activeGrid() const override { return sideGrid(0); }
    bool editActiveCell(int column, int row, int state) override {
        bool edited = active().simulation().setCell(column, row, state);
        if (comparing()) edited = model(1).simulation().setCell(column, row, state) || edited;
        return edited;
    }

private:
    static std::size_t index(int side) { return side == 0 ? 0 : 1; }

    std::array<Flat, 2> flat_;
    std::array<Isometric, 2> isometric_;
};

}  // namespace window
