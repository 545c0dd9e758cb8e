// IsometricDrawer: what both isometric drawers do alike: a block plane per initial picture,
// each step's blocks drawn in front of the earlier steps, one history entry per picture.
#pragma once

#include "display/IsometricFrames.h"
#include "graphics/Color.h"
#include "graphics/Picture.h"

#include <memory>
#include <utility>

namespace display {

/// An isometric drawer over `Model` (a drawer facade owning its simulation) with pictures made
/// by a `PlaneT` block plane. Calls that need a plane, made before the first initial picture, do
/// nothing.
template <class Model, class PlaneT>
class IsometricDrawer : public Model {
public:
    /// Steps the active lattice and returns the new picture in front of the earlier ones.
    /// Before the first initial picture it returns an empty picture and steps nothing.
    graphics::Picture getEvolutionImage() {
        if (!frames_.plane()) return frames_.next(this->active().evolutionSpace());
        this->simulation_.step();
        graphics::Picture picture = frames_.next(this->active().evolutionSpace());
        this->simulation_.recordCounters();
        return picture;
    }

    const PlaneT* plane() const { return frames_.plane(); }

    /// Steps as getEvolutionImage does, recording the step's counts, but draws nothing: for
    /// steps whose pictures nobody sees.
    void advance() {
        if (!frames_.plane()) return;
        this->simulation_.step();
        this->simulation_.recordCounters();
    }
    /// How many of the last steps' pictures show in the current one (IsometricFrames::stepsInView).
    int stepsInView() const { return frames_.stepsInView(); }
    /// The picture of the lattice as it stands with no earlier step behind it.
    graphics::Picture restackedImage() { return frames_.restack(this->active().evolutionSpace()); }

protected:
    template <class... Args>
    explicit IsometricDrawer(Args&&... modelArguments) : Model(std::forward<Args>(modelArguments)...) {}

    /// Restarts the history and starts a new picture stack of `width` × `height` pixels on
    /// `background`, drawn by the plane that `makePlane(columns, rows)` builds for the active
    /// lattice.
    template <class MakePlane>
    graphics::Picture initialImage(int width, int height, const graphics::Color& background, MakePlane makePlane) {
        this->simulation_.restartHistory();
        const auto& lattice = this->active();
        graphics::Picture picture = frames_.initial(width, height, background, lattice.evolutionSpace(), [&] {
            return makePlane(lattice.getRing(), lattice.getLines());
        });
        this->simulation_.recordCounters();
        return picture;
    }

    PlaneT* mutablePlane() { return frames_.plane(); }

private:
    IsometricFrames<PlaneT> frames_;
};

}  // namespace display
