// Tolvika's window: the Life-like automaton's panels, and the traits its session window takes.
#pragma once

#include "display/Plane.h"
#include "plot/Plotter.h"
#include "simulation/Automata.h"
#include "window/SessionController.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TolvikaController;
}

namespace tolvika {

/// What Tolvika's window reads from its panels and shows in them.
struct Traits {
    using Automaton = simulation::LifeLike;
    using Ui = ::Ui::TolvikaController;
    using Plane = tolvika::Plane;
    using Plotter = tolvika::Plotter;
    using Sim = simulation::LifeSimulation;
    static constexpr int kStates = 2;
    static constexpr simulation::CallOrder kFlatOrder = simulation::kLifeLike;
    static constexpr simulation::CallOrder kIsometricOrder = simulation::kLifeLike;

    static Automaton::Rule rule(const Ui& ui, const QString& birth, const QString& survival);
    static std::array<double, 2> densities(const Ui& ui);
    static std::array<graphics::Color, 2> colours(const Ui& ui);
    /// Makes planes (columns, rows, picture width, picture height) with the panel's settings now.
    using PlaneMaker = std::function<std::unique_ptr<Plane>(int, int, int, int)>;
    static PlaneMaker planeMaker(const Ui& ui);
    static void applyLook(const Ui& ui, Plane& plane);
    static void writeCounters(Ui& ui, const Sim& sim);
    static void drawPlot(Ui& ui, Plotter& plotter, const Sim& sim, int width, int height);
    static std::vector<graphics::Color> historyColours(const Ui& ui);
    static void fillRuleFields(Ui& ui, const std::string& rule);
    static void mediumChosen(int medium);
};

/// The control window of Tolvika; its lattice window is `windowLattice` with `imgViewLattice`.
class Controller : public window::SessionController<Traits> {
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
};

}  // namespace tolvika
