// Quendra's window controller: the excitable medium's panels, drawers and plot.
#pragma once

#include "display/LatticeDrawer.h"
#include "display/LatticeDrawer3D.h"
#include "plot/Plotter.h"
#include "window/SimulatorController.h"

#include <memory>
#include <vector>

namespace Ui {
class QuendraController;
}

namespace quendra {

/// The control window of Quendra; its lattice window is `windowEvo` with `normalImageView`.
class Controller : public window::SimulatorController {
    Q_OBJECT

public:
    Controller(desktop::UserDialogs& dialogs, const window::Environment& environment);
    ~Controller() override;

    /// Start, as the start button sends it.
    void clickRandom() { start(); }
    /// Keeps the three densities summing to one after the slider of `tag` moved.
    void clickSlidersDensity(int tag);

    /// A setting of the presets menu: thresholds and random-start densities that keep a random
    /// start of a few hundred cells each way alive and patterned.
    struct Preset {
        const char* name;
        int theta1;
        int theta2;
        double rest;
        double excited;
        double refractory;
    };
    static const std::vector<Preset>& presets();

    const display::LatticeDrawer& drawer() const { return drawer_; }
    const display::LatticeDrawer3D& drawer3D() const { return drawer3D_; }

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

    display::ExcitableModel& active();
    const display::ExcitableModel& active() const;
    int theta1() const;
    int theta2() const;
    int functionType() const;

    void applyPreset(const Preset& preset);

    std::unique_ptr<Ui::QuendraController> ui_;
    display::LatticeDrawer drawer_;
    display::LatticeDrawer3D drawer3D_;
    quendra::Plotter plt_;
};

}  // namespace quendra
