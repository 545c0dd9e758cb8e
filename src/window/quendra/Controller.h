// Quendra's window: the excitable medium's panels, and the traits its session window takes.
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
class QuendraController;
}

namespace quendra {

/// What Quendra's window reads from its panels and shows in them.
struct Traits {
    using Automaton = simulation::Excitable;
    using Ui = ::Ui::QuendraController;
    using Plane = quendra::Plane;
    using Plotter = quendra::Plotter;
    using Sim = simulation::ExcitableSimulation;
    static constexpr int kStates = 3;
    static constexpr simulation::CallOrder kFlatOrder = simulation::kExcitableFlat;
    static constexpr simulation::CallOrder kIsometricOrder = simulation::kExcitableIsometric;

    static Automaton::Rule rule(const Ui& ui, const QString& theta1, const QString& theta2);
    static std::array<double, 3> densities(const Ui& ui);
    static std::array<graphics::Color, 3> colours(const Ui& ui);
    /// Makes planes (columns, rows, picture width, picture height) with the panel's settings now.
    using PlaneMaker = std::function<std::unique_ptr<Plane>(int, int, int, int)>;
    static PlaneMaker planeMaker(const Ui& ui);
    static void applyLook(const Ui& ui, Plane& plane);
    static void writeCounters(Ui& ui, const Sim& sim);
    static void drawPlot(Ui& ui, Plotter& plotter, const Sim& sim, int width, int height);
    static std::vector<graphics::Color> historyColours(const Ui& ui);
    static void fillRuleFields(Ui& ui, const std::string& rule);
    static void mediumChosen(int /*medium*/) {}
};

/// The control window of Quendra; its lattice window is `windowEvo` with `normalImageView`.
class Controller : public window::SessionController<Traits> {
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
    void applyPreset(const Preset& preset);
};

}  // namespace quendra
