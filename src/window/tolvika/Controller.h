// Tolvika's window controller: the Life-like automaton's panels, drawers, plot and statistics.
#pragma once

#include "display/LatticeLifeDrawer.h"
#include "display/LatticeLifeDrawer3D.h"
#include "plot/Plotter.h"
#include "window/SimulatorController.h"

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

private:
    const automata::FileFormat& fileFormat() const override;
    int prepareFlatDrawer() override;
    void setupFlatRandom(int columns, int rows, std::optional<unsigned> seed) override;
    void setupIsometricRandom(int columns, int rows, std::optional<unsigned> seed) override;
    support::Result<> startFlatFromFile(automata::ConfigContent&& content) override;
    support::Result<> startIsometricFromFile(automata::ConfigContent&& content) override;
    QImage flatInitialImage() override;
    QImage isometricInitialImage(int width, int height) override;
    void applyPanel() override;
    QImage evolutionImage() override;
    QImage clearFlat() override;
    void clearIsometric() override;
    void writeCounters() override;
    void drawPlot(int width, int height) override;
    support::Result<> saveActive(const std::filesystem::path& path) override;
    void mediumChosen() override;
    int flatCellSize() const override;
    QImage flatCurrentImage() override;
    QString historyCsv() const override;
    QString startSettings(bool random) const override;
    void advanceUndrawn() override;
    int activeStep() const override;
    int isometricStepsInView() const override;
    QImage isometricRestacked() override;
    int earliestStepBack() const override;
    int restoreAtOrBefore(int step) override;
    // The active lattice and the rule notation of patterns.
    const automata::Grid& activeGrid() const override;
    bool editActiveCell(int column, int row, int state) override;
    int rleStates() const override;
    support::Result<> acceptsRleRule(const std::string& rule) const override;
    void fillRuleFields(const std::string& rule) override;
    support::Result<std::string> activeRleRule() const override;

    display::LifeModel& active();
    const display::LifeModel& active() const;
    void setupRandom(display::LifeModel& drawer, int columns, int rows, std::optional<unsigned> seed);
    support::Result<> startFromFile(display::LifeModel& drawer, automata::ConfigContent&& content,
                                    const char* memoryTrace);
    std::string birth() const;
    std::string survival() const;
    int functionType() const;

    std::unique_ptr<Ui::TolvikaController> ui_;
    display::LatticeLifeDrawer drawer_;
    display::LatticeLifeDrawer3D drawer3D_;
    tolvika::Plotter plt_;
};

}  // namespace tolvika
