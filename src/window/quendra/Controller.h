// Quendra's window controller: the excitable medium's panels, drawers and plot.
#pragma once

#include "display/LatticeDrawer.h"
#include "display/LatticeDrawer3D.h"
#include "plot/Plotter.h"
#include "window/DrawerController.h"


#include <memory>
#include <vector>

namespace Ui {
class QuendraController;
}

namespace quendra {

/// The control window of Quendra; its lattice window is `windowEvo` with `normalImageView`.
class Controller : public window::DrawerController<display::LatticeDrawer, display::LatticeDrawer3D, display::ExcitableModel> {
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

private:
    const automata::FileFormat& fileFormat() const override;
    int prepareFlatDrawer() override;
    void setupFlatRandom(int side, int columns, int rows, std::optional<unsigned> seed) override;
    void setupIsometricRandom(int side, int columns, int rows, std::optional<unsigned> seed) override;
    support::Result<> startFlatFromFile(int side, automata::ConfigContent&& content) override;
    support::Result<> startIsometricFromFile(int side, automata::ConfigContent&& content) override;
    QImage isometricInitialImage(int side, int width, int height) override;
    void applyPanel(int side) override;
    void writeCounters() override;
    QString counterWords(int side) const override;
    void drawPlot(int width, int height) override;
    QStringList historyNames() const override;
    std::vector<graphics::Color> historyColours() const override;
    std::vector<const std::vector<double>*> historyLists(int side) const override;
    QString sideSettings(int side, bool brief) const override;
    QString densityWords() const override;
    // The rule notation of patterns.
    int rleStates() const override;
    support::Result<> acceptsRleRule(const std::string& rule) const override;
    void fillRuleFields(const std::string& rule) override;
    support::Result<std::string> activeRleRule() const override;

    /// The thresholds of `side` as its panel sets them.
    simulation::Excitable::Rule rule(int side) const;
    void setupRandom(int side, display::ExcitableModel& drawer, int columns, int rows, std::optional<unsigned> seed);

    void applyPreset(const Preset& preset);

    std::unique_ptr<Ui::QuendraController> ui_;
    quendra::Plotter plt_;
};

}  // namespace quendra
