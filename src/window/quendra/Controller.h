// Quendra's window controller: the excitable medium's panels, drawers and plot.
#pragma once

#include "display/LatticeDrawer.h"
#include "display/LatticeDrawer3D.h"
#include "plot/Plotter.h"
#include "window/SimulatorController.h"

#include <cstddef>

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
    const display::LatticeDrawer& secondDrawer() const { return second_; }
    const display::LatticeDrawer3D& secondDrawer3D() const { return second3D_; }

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

    display::ExcitableModel& active() { return model(0); }
    const display::ExcitableModel& active() const { return model(0); }
    /// The drawers of `side`, and the one the last Start made active.
    display::LatticeDrawer& flat(int side) { return side == 0 ? drawer_ : second_; }
    display::LatticeDrawer3D& isometric(int side) { return side == 0 ? drawer3D_ : second3D_; }
    display::ExcitableModel& model(int side);
    const display::ExcitableModel& model(int side) const;
    /// The thresholds of `side` as its panel sets them.
    simulation::Excitable::Rule rule(int side) const;

    void applyPreset(const Preset& preset);

    std::unique_ptr<Ui::QuendraController> ui_;
    display::LatticeDrawer drawer_;
    display::LatticeDrawer3D drawer3D_;
    // The second medium's drawers, while comparing.
    display::LatticeDrawer second_;
    display::LatticeDrawer3D second3D_;
    quendra::Plotter plt_;
};

}  // namespace quendra
