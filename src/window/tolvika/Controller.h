// Tolvika's window controller: the Life-like automaton's panels, drawers, plot and statistics.
#pragma once

#include "display/LatticeLifeDrawer.h"
#include "display/LatticeLifeDrawer3D.h"
#include "plot/Plotter.h"
#include "window/SimulatorController.h"

#include <cstddef>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TolvikaController;
}

namespace tolvika {

/// The control window of Tolvika; its lattice window is `windowLattice` with `imgViewLattice`.
class Controller : public window::SimulatorController {
    Q_OBJECT

public:
    Controller(desktop::UserDialogs& dialogs, const window::Environment& environment);
    ~Controller() override;

    /// Start, as the start button sends it.
    void clickBtnStart() { start(); }
    /// Keeps the two densities summing to one after the slider of `tag` moved.
    void clickSlidersDensity(int tag);

    /// A named rule of the presets menu, as the rule fields take it.
    struct Preset {
        const char* name;
        const char* birth;
        const char* survival;
    };
    static const std::vector<Preset>& presets();

    const display::LatticeLifeDrawer& drawer() const { return drawer_; }
    const display::LatticeLifeDrawer3D& drawer3D() const { return drawer3D_; }
    const display::LatticeLifeDrawer& secondDrawer() const { return second_; }
    const display::LatticeLifeDrawer3D& secondDrawer3D() const { return second3D_; }

private:
    const automata::FileFormat& fileFormat() const override;
    int prepareFlatDrawer() override;
    void setupFlatRandom(int side, int columns, int rows, std::optional<unsigned> seed) override;
    void setupIsometricRandom(int side, int columns, int rows, std::optional<unsigned> seed) override;
    support::Result<> startFlatFromFile(int side, automata::ConfigContent&& content) override;
    support::Result<> startIsometricFromFile(int side, automata::ConfigContent&& content) override;
    QImage flatInitialImage(int side) override;
    QImage isometricInitialImage(int side, int width, int height) override;
    void applyPanel(int side) override;
    QImage evolutionImage(int side) override;
    QImage clearFlat(int side) override;
    void clearIsometric(int side) override;
    void writeCounters() override;
    QString counterWords(int side) const override;
    void drawPlot(int width, int height) override;
    support::Result<> saveActive(const std::filesystem::path& path) override;
    void mediumChosen() override;
    int flatCellSize() const override;
    QImage flatCurrentImage(int side) override;
    const automata::Grid& sideGrid(int side) const override;
    QStringList historyNames() const override;
    std::vector<graphics::Color> historyColours() const override;
    std::vector<const std::vector<double>*> historyLists(int side) const override;
    QString sideSettings(int side, bool brief) const override;
    QString densityWords() const override;
    void advanceUndrawn(int side) override;
    int activeStep() const override;
    int isometricStepsInView() const override;
    QImage isometricRestacked(int side) override;
    int earliestStepBack(int side) const override;
    int restoreAtOrBefore(int side, int step) override;
    void setBackBytes(std::size_t bytes) override;
    // The active lattice and the rule notation of patterns.
    const automata::Grid& activeGrid() const override;
    bool editActiveCell(int column, int row, int state) override;
    int rleStates() const override;
    support::Result<> acceptsRleRule(const std::string& rule) const override;
    void fillRuleFields(const std::string& rule) override;
    support::Result<std::string> activeRleRule() const override;

    display::LifeModel& active() { return model(0); }
    const display::LifeModel& active() const { return model(0); }
    /// The drawers of `side`, and the one the last Start made active.
    display::LatticeLifeDrawer& flat(int side) { return side == 0 ? drawer_ : second_; }
    display::LatticeLifeDrawer3D& isometric(int side) { return side == 0 ? drawer3D_ : second3D_; }
    display::LifeModel& model(int side);
    const display::LifeModel& model(int side) const;
    void setupRandom(int side, display::LifeModel& drawer, int columns, int rows, std::optional<unsigned> seed);
    support::Result<> startFromFile(int side, display::LifeModel& drawer, automata::ConfigContent&& content,
                                    const char* memoryTrace);
    /// The birth and survival texts of `side` as its panel sets them.
    std::string birth(int side) const;
    std::string survival(int side) const;

    std::unique_ptr<Ui::TolvikaController> ui_;
    display::LatticeLifeDrawer drawer_;
    display::LatticeLifeDrawer3D drawer3D_;
    // The second medium's drawers, while comparing.
    display::LatticeLifeDrawer second_;
    display::LatticeLifeDrawer3D second3D_;
    tolvika::Plotter plt_;
};

}  // namespace tolvika
