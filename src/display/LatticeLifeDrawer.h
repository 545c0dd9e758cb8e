// LatticeLifeDrawer: Tolvika's flat drawer: drives the Life-like lattices and draws one square
// per living cell.
#pragma once

#include "Color.h"
#include "DrawerLattices.h"
#include "LatticeLife.h"
#include "LatticeLifeWMemory.h"
#include "CellPicture.h"
#include "Picture.h"

#include "Grid.h"

#include <filesystem>
#include <string_view>
#include <vector>

/// Set-ups, switches and files go to the active lattice; every picture appends the active
/// lattice's living count to the population history. The base of Tolvika's isometric drawer.
class LatticeLifeDrawer : public display::DrawerLattices<LatticeLife, LatticeLifeWMemory> {
public:
    LatticeLifeDrawer() = default;
    virtual ~LatticeLifeDrawer() = default;

    int getCounterAlive() const { return active().counterAlive(); }
    int getCounterDeath() const { return active().counterDeath(); }

    /// Random start of the plain lattice, which becomes active.
    void setupLattice(int columns, int rows, double death, double alive, std::string_view birth,
                      std::string_view survival);
    /// Random start of the memory lattice, which becomes active.
    void setupLatticeWMemory(int columns, int rows, int tau, int functionType, double death, double alive,
                             std::string_view birth, std::string_view survival);
    /// Loads a plain file into the plain lattice (then active). False when it cannot be loaded.
    bool setupLatticeLifeFromFile(std::string_view birth, std::string_view survival,
                                  const std::filesystem::path& path);
    /// Loads a memory file into the memory lattice (then active). False when it cannot be loaded.
    bool setupLatticeLifeWMemoryFromFile(std::string_view birth, std::string_view survival,
                                         const std::filesystem::path& path, int functionType);

    /// Makes the plain lattice active with a new rule; its cells are not carried over.
    void changeLatticeRule(std::string_view birth, std::string_view survival);
    /// Makes the plain lattice active with the rule, carrying the cells over.
    void changeToLattice(std::string_view birth, std::string_view survival);
    /// Makes the memory lattice active, carrying the cells over from the plain one when that
    /// was active; the memory then starts from those cells.
    void changeToLatticeWM(std::string_view birth, std::string_view survival, int tau, int functionType);

    /// Fills `picture` with the death colour and draws a cellSize square for every living cell
    /// of `grid` (row 0 at the top).
    void drawInImage(display::Picture& picture, const automata::Grid& grid, int columns, int rows) const;

    /// Restarts the history and returns the picture of the active lattice as it stands.
    display::Picture getInitialImage();
    /// Steps the active lattice once (unless it has no cells yet) and returns its picture.
    virtual display::Picture getEvolutionImage();
    /// The picture of the active lattice as it is now, recording nothing: for cells set by
    /// hand between steps, which the next step's counts take in.
    display::Picture getCurrentImage();

    const display::Color& colorDeath() const { return colorDeath_; }
    void setColorDeath(const display::Color& color) { colorDeath_ = color; }
    const display::Color& colorAlive() const { return colorAlive_; }
    void setColorAlive(const display::Color& color) { colorAlive_ = color; }

    int cellSize() const { return cellSize_; }
    void setCellSize(int size) { cellSize_ = size; }

    /// Population history: living cells, one entry per picture. The drawer's own list.
    const std::vector<double>& densityAlive() const { return densityAlive_; }
    void setDensityAlive(std::vector<double> history) { densityAlive_ = std::move(history); }

protected:
    void clearHistory() { densityAlive_.clear(); }
    void recordCounters() { densityAlive_.push_back(getCounterAlive()); }

private:
    display::Picture pictureOfActive();

    display::PictureRecycler pictures_;

    int cellSize_ = 1;
    // Never seen in practice: the window sets every colour before a start.
    display::Color colorDeath_{1.0, 0.0, 0.0, 0.0};
    display::Color colorAlive_{0.0, 1.0, 0.0, 0.0};
    std::vector<double> densityAlive_;
};
