// SessionController: a simulator window over one session of the automaton its traits name.
// Everything both simulators do alike is written here once; Quendra and Tolvika differ only by
// their traits (how their panels read, their colours, planes, counters and plot).
#pragma once

#include "window/SimulatorController.h"
#include "window/ColorWell.h"
#include "window/LatticeRun.h"
#include "session/Session.h"

#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window {

/// `Traits` gives:
///   Automaton, Ui, Plane, Plotter, kStates     the automaton, the layout, the block plane, the plot
///   kFlatOrder, kIsometricOrder                 the lattice call orders of the two kinds of picture
///   rule(const Ui&, QString, QString)           a rule from the rule fields' texts
///   densities(const Ui&)                        a random start's densities
///   colours(const Ui&)                          the state colours, state 0's the background
///   planeMaker(const Ui&)                       the panel's plane settings, making planes(columns, rows, width, height)
///   applyLook(const Ui&, Plane&)                Run and Play: the panel's colours and relief
///   writeCounters(Ui&, const Sim&), drawPlot(Ui&, Plotter&, const Sim&, width, height)
///   historyColours(const Ui&), fillRuleFields(Ui&, const std::string&), mediumChosen(int)
template <class Traits>
class SessionController : public SimulatorController {
public:
    using A = typename Traits::Automaton;
    using Sim = simulation::Simulation<A>;
    using Session = session::Session<A>;

    /// The simulations of each kind of picture, side 1 the compared one, once any step in
    /// flight is shown.
    const Sim& flatSimulation(int side = 0) const { return session().simulationOf(session::View::Flat, side); }
    const Sim& isometricSimulation(int side = 0) const {
        return session().simulationOf(session::View::Isometric, side);
    }
    const Session& session() const { return typed().typed(); }
    /// Side in pixels of a cell in the flat pictures, as the last flat start set it.
    int cellSize() const { return typed().cellSize(); }
    /// The block plane of the window's own isometric picture; none before a 3D start.
    const typename Traits::Plane* plane() const { return typed().pictures().plane(0); }

protected:
    SessionController(desktop::UserDialogs& dialogs, const Environment& environment, const QString& latticeWindowName)
        : SimulatorController(dialogs, environment, latticeWindowName) {
        attach(std::make_unique<RunOf<Traits>>());
    }

    typename Traits::Ui& ui() { return *ui_; }
    const typename Traits::Ui& ui() const { return *ui_; }

    std::unique_ptr<typename Traits::Ui> ui_ = std::make_unique<typename Traits::Ui>();

private:
    using Choice = session::StartChoice<A>;

    typename A::Rule rule(int side) const { return Traits::rule(ui(), sideRuleField(side, 0), sideRuleField(side, 1)); }
    simulation::SideMedium<A> medium(int side) const {
        return {sideWithMemory(side), sideTau(side), sideFunctionType(side), rule(side)};
    }
    Choice choice(bool comparing) const {
        return {session().view(), comparing, {medium(0), medium(1)}, Traits::densities(ui())};
    }
    RunOf<Traits>& typed() { return static_cast<RunOf<Traits>&>(run()); }
    const RunOf<Traits>& typed() const { return static_cast<const RunOf<Traits>&>(run()); }
    Session& live() { return typed().typed(); }
    const Sim& sim(int side) const { return session().simulation(side); }

    const automata::FileFormat& fileFormat() const override { return session::Words<A>::format(); }
    int prepareFlatPictures() override {
        typed().pictures().setFlatLook(Traits::colours(ui()), controls().sliderCellSize->value());
        return typed().cellSize();
    }
    StartWork randomStartWork(bool comparing, int columns, int rows, std::optional<unsigned> seed,
                              std::optional<QSize> isometricView) override {
        const FirstPicture picture = firstPicture(isometricView);
        return [chosen = choice(comparing), columns, rows, seed, picture](LatticeRun& run) {
            static_cast<RunOf<Traits>&>(run).typed().startRandom(chosen, columns, rows, seed);
            return StartOutcome{{}, picture(run)};
        };
    }
    StartWork fileStartWork(bool comparing, automata::ConfigContent&& content, const std::string& fileName,
                            std::optional<QSize> isometricView) override {
        const FirstPicture picture = firstPicture(isometricView);
        auto cells = std::make_shared<automata::ConfigContent>(std::move(content));
        return [chosen = choice(comparing), cells, fileName, picture](LatticeRun& run) {
            support::Result<> started =
                static_cast<RunOf<Traits>&>(run).typed().startFromFile(std::move(*cells), chosen, fileName);
            if (!started) return StartOutcome{std::move(started), QImage()};
            return StartOutcome{{}, picture(run)};
        };
    }

    // The first picture of a start: flat, or every side's new isometric stack in a view of
    // `isometricView`, with the panels' look read now.
    using FirstPicture = std::function<QImage(LatticeRun&)>;
    FirstPicture firstPicture(std::optional<QSize> isometricView) const {
        if (!isometricView) return [](LatticeRun& run) { return run.flat(); };
        const QSize view = *isometricView;
        return [view, background = controls().wColorBackground->color(),
                makePlane = Traits::planeMaker(ui())](LatticeRun& run) {
            auto& typed = static_cast<RunOf<Traits>&>(run);
            return run.ofSides([&](int side) {
                return typed.pictures()
                    .initialIsometric(side, view.width(), view.height(), background, typed.typed().grid(side),
                                      [&](int columns, int rows) {
                                          return makePlane(columns, rows, view.width(), view.height());
                                      })
                    .image();
            });
        };
    }
    void applyPanel(int side) override {
        RunOf<Traits>& run = typed();
        if (run.typed().view() == session::View::Isometric)
            if (typename Traits::Plane* plane = run.pictures().plane(side)) Traits::applyLook(ui(), *plane);
        run.typed().applyMedium(side, medium(side));
    }
    void writeCounters() override { Traits::writeCounters(ui(), sim(0)); }
    void drawPlot(int width, int height) override { Traits::drawPlot(ui(), plotter_, sim(0), width, height); }
    void mediumChosen() override { Traits::mediumChosen(typeOfMedium()); }
    std::vector<graphics::Color> historyColours() const override { return Traits::historyColours(ui()); }
    std::vector<const std::vector<double>*> historyLists(int side) const override {
        std::vector<const std::vector<double>*> lists;
        for (std::size_t k = 0; k < Sim::kLists; ++k) lists.push_back(&sim(side).history(k));
        return lists;
    }

    // Patterns: the window's own lattice, edits reaching the compared one too.
    const automata::Grid& activeGrid() const override { return session().grid(0); }
    bool editActiveCell(int column, int row, int state) override { return live().setCell(column, row, state); }
    int rleStates() const override { return session::Words<A>::kRleStates; }
    support::Result<> acceptsRleRule(const std::string& text) const override {
        return session::Words<A>::acceptsRleRule(text);
    }
    void fillRuleFields(const std::string& text) override { Traits::fillRuleFields(ui(), text); }
    support::Result<std::string> activeRleRule() const override { return session::Words<A>::rleRule(sim(0)); }

    typename Traits::Plotter plotter_;
};

}  // namespace window
