// Tolvika's window controller: the Life-like automaton's panels, drawers, plot and statistics.
#pragma once

#include "display/LatticeLifeDrawer.h"
#include "display/LatticeLifeDrawer3D.h"
#include "plot/Plotter.h"
#include "window/DrawerController.h"


#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TolvikaController;
}

namespace tolvika {

/// The control window of Tolvika; its lattice window is `windowLattice` with `imgViewLattice`.
class Controller : public window::DrawerController<display::LatticeLifeDrawer, display::LatticeLifeDrawer3D, display::LifeModel> {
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
    void mediumChosen() override;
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

    void setupRandom(int side, display::LifeModel& drawer, int columns, int rows, std::optional<unsigned> seed);
    support::Result<> startFromFile(int side, display::LifeModel& drawer, automata::ConfigContent&& content,
                                    const char* memoryTrace);
    /// The birth and survival texts of `side` as its panel sets them.
    std::string birth(int side) const;
    std::string survival(int side) const;

    std::unique_ptr<Ui::TolvikaController> ui_;
    tolvika::Plotter plt_;
};

}  // namespace tolvika
