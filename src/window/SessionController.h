// SessionController: a simulator window over one session of the automaton its traits name.
// Everything both simulators do alike is written here once; Quendra and Tolvika differ only by
// their traits (how their panels read, their colours, planes, counters and plot).
#pragma once

#include "window/SimulatorController.h"
#include "window/LatticeRun.h"
#include "session/Session.h"

#include <QString>

#include <array>
#include <filesystem>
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
///   makePlane(const Ui&, columns, rows, width, height)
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
    void startRandomSides(bool comparing, int columns, int rows, std::optional<unsigned> seed) override {
        const Choice chosen = choice(comparing);
        live().startRandom(chosen, columns, rows, seed);
    }
    support::Result<> startSidesFromFile(bool comparing, automata::ConfigContent&& content,
                                         const std::string& fileName) override {
        const Choice chosen = choice(comparing);
        return live().startFromFile(std::move(content), chosen, fileName);
    }
    QImage isometricInitialImage(QSize view) override {
        RunOf<Traits>& run = typed();
        const graphics::Color background = controls().wColorBackground->color();
        return run.ofSides([&](int side) {
            return run.pictures()
                .initialIsometric(side, view.width(), view.height(), background, run.typed().grid(side),
                                  [&](int columns, int rows) {
                                      return Traits::makePlane(ui(), columns, rows, view.width(), view.height());
                                  })
                .image();
        });
    }
    void applyPanel(int side) override {
        RunOf<Traits>& run = typed();
        if (run.typed().view() == session::View::Isometric)
            if (typename Traits::Plane* plane = run.pictures().plane(side)) Traits::applyLook(ui(), *plane);
        run.typed().applyMedium(side, medium(side));
    }
    void writeCounters() override { Traits::writeCounters(ui(), sim(0)); }
    void drawPlot(int width, int height) override { Traits::drawPlot(ui(), plotter_, sim(0), width, height); }
    support::Result<> saveActive(const std::filesystem::path& path) override { return sim(0).save(path); }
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
