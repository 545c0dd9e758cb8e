// LatticeDrawer3D: Quendra's isometric drawer: each step's blocks drawn in front of the
// earlier steps, which recede one block depth per step.
#pragma once

#include "Color.h"
#include "ExcitableLattices.h"
#include "IsometricFrames.h"
#include "Picture.h"
#include "Plane.h"

#include <filesystem>

/// Owns the excitable lattices (set-ups, switches, counters and history as the flat drawer),
/// the block plane of the current picture and a copy of the last picture. Calls that need a
/// plane, made before the first initial picture, do nothing.
class LatticeDrawer3D : public display::ExcitableLattices {
public:
    LatticeDrawer3D() = default;

    /// Restarts the history, builds a new plane for the active lattice and returns the picture
    /// of its present states on `background`.
    display::Picture getInitialImage(const display::Color& rest, const display::Color& excited,
                                     const display::Color& refractory, const display::Color& background,
                                     const display::Color& border, bool showRest, bool showExcited,
                                     bool showRefractory, int width, int height, int axis, bool relief);
    /// Steps the active lattice and returns the new picture in front of the earlier ones.
    /// Before the first initial picture it returns an empty picture and steps nothing.
    display::Picture getEvolutionImage();

    /// Makes the memory lattice active, carrying the cells over from the plain one when that
    /// was active; the memory then starts from those cells.
    void changeToLatticeWM(int tau, int functionType, int theta1, int theta2);

    /// Loads a plain file into the plain lattice (then active). False when it cannot be loaded.
    bool setupLatticeFromFile(int theta1, int theta2, const std::filesystem::path& path);
    /// Loads a memory file into the memory lattice (then active). False when it cannot be loaded.
    bool setupLatticeWMFromFile(int functionType, int theta1, int theta2, const std::filesystem::path& path);

    /// Relief on or off from the next picture.
    void setDisplayEdges(bool relief);
    /// New state and border colours from the next picture; the background stays the one given
    /// to the last initial picture.
    void changeColors(const display::Color& rest, const display::Color& excited, const display::Color& refractory,
                      const display::Color& background, const display::Color& border);

    const quendra::Plane* plane() const { return frames_.plane(); }

private:
    display::IsometricFrames<quendra::Plane> frames_;
};
