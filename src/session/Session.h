// Session: one run of a simulation window without the window: a single simulation or two
// compared, for each kind of picture; the run state; starts and the record of the last one;
// Back, Go to step and the texts of exports. Qt-free: the windows show it, the tests drive it.
#pragma once

#include "session/Outcome.h"
#include "session/RunSession.h"
#include "session/RunState.h"
#include "session/Words.h"
#include "simulation/Comparison.h"
#include "simulation/RepeatDetector.h"
#include "automata/Limits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

/// The whole number `text` holds (digits only, nothing around them), if it is at most `largest`.
std::optional<unsigned long long> wholeNumber(std::string_view text, unsigned long long largest);

/// The seed of a random start typed as `text` (trimmed): none when empty, else 1 to the largest
/// unsigned; refused otherwise.
Outcome<std::optional<unsigned>> seedFromText(std::string_view text);

/// Whether a torus step and a memory can take a lattice of `columns` × `rows`.
Outcome<> sizeAccepted(int columns, int rows);

/// The step Go to step runs to, typed as `text` (trimmed), from a lattice at step `now`.
Outcome<int> goToTarget(std::string_view text, int now);

/// The seed a random start draws from: a comparison without one takes one from the launch's
/// sequence, so that both sides draw alike, the exports name it and Same start repeats it.
inline std::optional<unsigned> seedToDraw(bool comparing, std::optional<unsigned> seed) {
    if (comparing && !seed) return static_cast<unsigned>(std::rand()) + 1u;
    return seed;
}

/// The steps a Back to `target` or a Go to step draws again so that the picture shows the
/// last `inView` steps (-1: all since `from`), for pictures that show earlier steps; none
/// for pictures that show the lattice alone (`inView` 0).
inline int firstDrawn(int from, int target, int inView) {
    if (inView == 0) return target;
    return inView < 0 ? from : std::max(from, target - inView);
}

/// What a Start asks for, as the panels set it: which pictures, whether to compare, each
/// side's medium (side 0 the window's own, side 1 the second), and a random start's densities.
template <class A>
struct StartChoice {
    View view = View::Flat;
    bool comparing = false;
    std::array<simulation::SideMedium<A>, 2> media{};
    typename simulation::Simulation<A>::Densities densities{};
};

template <class A>
class Session final : public RunSession {
public:
    using Sim = simulation::Simulation<A>;
    using Medium = simulation::SideMedium<A>;
    using Choice = StartChoice<A>;
    using Say = Words<A>;

    /// Back reaches about this many steps in each lattice, within this many bytes of copies
    /// (shared out between compared sides), whichever is less.
    static constexpr int kBackSteps = 1000;
    static constexpr std::size_t kBackBytes = std::size_t{256} << 20;

    Session(simulation::CallOrder flat, simulation::CallOrder isometric) : runs_{Run(flat), Run(isometric)} {
        for (Run& run : runs_) run.setCompared(false);
        setBackBytes(kBackBytes);
    }

    // ---- What a window shows -------------------------------------------------------------

    RunState state() const override { return state_; }
    const RunControls& controls() const { return runControls(state_); }
    /// The pictures the last Start chose (chosen before its checks: a refused Start has chosen
    /// them too).
    View view() const override { return view_; }
    bool comparing() const override { return runs_[index(view_)].compared(); }
    int sides() const override { return runs_[index(view_)].sides(); }
    /// Side `side` of the pictures in use; side 1 is the compared one.
    const Sim& simulation(int side) const { return runs_[index(view_)].side(side); }
    /// Side `side` of the pictures `view`, in use or not.
    const Sim& simulationOf(View view, int side) const { return runs_[index(view)].side(side); }
    bool hasLattice() const override { return simulation(0).hasCells(); }
    const automata::Grid& grid(int side) const override { return simulation(side).active().evolutionSpace(); }
    /// The step count (compared sides step together).
    int step() const override { return simulation(0).times(); }
    /// Cells that differ between the compared sides, one entry per picture.
    const std::vector<double>& damage() const override { return runs_[index(view_)].damage(); }
    std::size_t differingCells() const override {
        return simulation::differentCells(simulation(0).active().evolutionSpace(),
                                          simulation(1).active().evolutionSpace());
    }
    const std::optional<StartRecord>& lastStart() const override { return lastStart_; }
    /// Whether Same start can repeat the last start: a file, or a random one from a seed.
    bool canStartAgain() const override { return lastStart_ && (lastStart_->fromFile || lastStart_->seed); }

    // ---- Run states ----------------------------------------------------------------------

    void enter(RunState state) override { state_ = state; }
    /// Back is offered while the lattice stands still at a step after the earliest it reaches.
    bool backOffered() const override {
        if (state_ != RunState::Ready || !hasLattice()) return false;
        const int earliest = earliestBack();
        return earliest >= 0 && step() > earliest;
    }

    // ---- Starts --------------------------------------------------------------------------

    /// A Start chooses its pictures before any check.
    void chooseView(View view) override {
        view_ = view;
        rewatch_ = true;
    }

    /// A random start of `columns` × `rows` (checked with sizeAccepted) on every side the
    /// choice runs, from `seed` when there is one.
    void startRandom(const Choice& choice, int columns, int rows, std::optional<unsigned> seed) {
        Run& run = runs_[index(choice.view)];
        for (int k = 0; k < sidesOf(choice); ++k) {
            const Medium& m = choice.media[static_cast<std::size_t>(k)];
            Say::announceRandom(m.memory);
            if (m.memory)
                run.side(k).startRandomWithMemory(columns, rows, m.tau, m.functionType, m.rule, choice.densities, seed);
            else
                run.side(k).startRandom(columns, rows, m.rule, choice.densities, seed);
        }
        started(choice, StartRecord{false, seed, {}, sizeWords() + Say::settings(simulation(0), false) + ", " +
                                                         Say::densities(choice.densities), {}});
    }

    /// A start from a file read and checked whole, named `fileName`: the window's own side in
    /// the file's medium, a compared side taking the file's cells into its own. Refused with the
    /// reason the lattice gives.
    support::Result<> startFromFile(automata::ConfigContent&& content, const Choice& choice, std::string fileName) {
        // Refused before anything changes, Back's copies included, when the file holds no lattice.
        if (content.check.fileType != automata::kPlainFile && content.check.fileType != automata::kMemoryFile)
            return support::fail("The file holds no lattice.");
        Run& run = runs_[index(choice.view)];
        for (int k = sidesOf(choice) - 1; k >= 0; --k) {
            automata::ConfigContent cells = k == 0 ? std::move(content) : content;
            const Medium& m = choice.media[static_cast<std::size_t>(k)];
            support::Result<> loaded;
            if (k != 0) {
                loaded = simulation::startSideFromFile(run.side(k), std::move(cells), m);
            } else {
                Say::announceFileStart(choice.view, m.memory);
                loaded = run.side(0).startFromFile(std::move(cells), m.rule, m.memory ? m.functionType : 0);
            }
            if (!loaded) return loaded;
        }
        started(choice, StartRecord{true, std::nullopt, std::move(fileName),
                                    sizeWords() + Say::settings(simulation(0), false), {}});
        return {};
    }

    // ---- Running -------------------------------------------------------------------------

    /// Run and Play: side `side` in its medium as the panel sets it now, its cells carried over.
    void applyMedium(int side, const Medium& m) {
        Sim& sim = run().side(side);
        // The same medium again changes nothing a later step sees, so the watch for repeats goes on.
        const bool changed =
            m.memory ? sim.switchToMemory(m.rule, m.tau, m.functionType) : sim.switchToPlain(m.rule);
        if (changed) rewatch_ = true;
    }

    /// One step of every side, with its history and damage entries; watched for repeats when
    /// asked, from the state before the step when anything but a step changed the sides.
    void advance() override {
        if (!watchingRepeats_) {
            run().step();
            return;
        }
        Run& r = run();
        if (rewatch_) {
            for (int k = 0; k < Run::kSides; ++k) repeats_[static_cast<std::size_t>(k)].stop();
            for (int k = 0; k < r.sides(); ++k) repeats_[static_cast<std::size_t>(k)].watch(r.side(k));
            rewatch_ = false;
        }
        r.step();
        for (int k = 0; k < r.sides(); ++k) repeats_[static_cast<std::size_t>(k)].observe(r.side(k));
    }

    // ---- Repeats -------------------------------------------------------------------------

    /// Watches every side for a repeat of its whole state from the next step on, or stops
    /// watching and forgets what was found. Off, a step costs nothing more.
    void watchRepeats(bool on) override {
        watchingRepeats_ = on;
        rewatch_ = true;
        if (!on)
            for (simulation::RepeatDetector<A>& repeats : repeats_) repeats.stop();
    }
    bool watchingRepeats() const override { return watchingRepeats_; }
    /// What the watch found of side `side`: "Repeats from step T with period P" once found, else
    /// "No repeat up to step N"; empty when not watching or before any lattice.
    std::string repeatWords(int side) const override {
        if (!watchingRepeats_ || !hasLattice()) return {};
        const simulation::RepeatDetector<A>& repeats = repeats_[static_cast<std::size_t>(side)];
        if (rewatch_ || !repeats.watching()) return "No repeat up to step " + std::to_string(simulation(side).times());
        if (const std::optional<simulation::Repeat>& found = repeats.repeat())
            return "Repeats from step " + std::to_string(found->transient) + " with period " +
                   std::to_string(found->period);
        return "No repeat up to step " + std::to_string(repeats.lastStep());
    }

    /// Empties every side and counts steps and population from 0 again, so that the step
    /// count, the plot and an exported history agree after it.
    void clear() override {
        Run& r = run();
        for (int k = 0; k < r.sides(); ++k) {
            r.side(k).clear();
            r.side(k).restartSteps();
        }
        r.clearDamage();
        r.recordDamage();
        rewatch_ = true;
    }

    /// A pattern was placed with setCell. On a cleared lattice it is where the run starts: the
    /// steps, the histories and the damage count from it, and the lattice stands ready to step.
    /// Between the steps of a run it is an edit like any other.
    void patternPlaced() override {
        if (state_ != RunState::Idle || !hasLattice()) return;
        Run& r = run();
        for (int k = 0; k < r.sides(); ++k) r.side(k).restartSteps();
        r.clearDamage();
        r.recordDamage();
        rewatch_ = true;
        state_ = RunState::Ready;
    }

    /// Sets a cell of every side between steps; false when no side changed.
    bool setCell(int column, int row, int state) override {
        bool edited = false;
        for (int k = 0; k < sides(); ++k) edited = run().side(k).setCell(column, row, state) || edited;
        if (edited) rewatch_ = true;
        return edited;
    }

    // ---- Going back and forward ----------------------------------------------------------

    /// The earliest step Back reaches in every side; -1 when none.
    int earliestBack() const override {
        int earliest = simulation(0).earliestStepBack();
        // Compared, as far as both sides reach.
        if (comparing() && earliest >= 0) {
            const int second = simulation(1).earliestStepBack();
            earliest = second < 0 ? -1 : std::max(earliest, second);
        }
        return earliest;
    }

    /// Goes back towards `target` (earliestBack() at least): every side restored from its own
    /// copy and stepped without pictures to `drawFrom` (at most `target`), from where the
    /// caller steps with pictures to `target`.
    void restoreTo(int drawFrom) override {
        Run& r = run();
        for (int k = 0; k < r.sides(); ++k)
            for (int at = r.side(k).restoreAtOrBefore(drawFrom); at < drawFrom; ++at) {
                r.side(k).step();
                r.side(k).recordCounters();
            }
        r.truncateDamage(simulation(0).history(0).size());
    }

    bool historyFull() const override { return simulation(0).history(0).size() >= mostHistory_; }
    /// A smaller bound than kMostHistory, for tests that fill the history.
    void setMostHistory(std::size_t pictures) { mostHistory_ = pictures; }

    /// Steps `steps` times, the first `undrawn` of them without asking for a picture and each
    /// later one followed by `drawn()`; `poll` may stop it after any whole step, and it stops
    /// when the history is full. Answers the steps made.

    int run(int steps, int undrawn, Poll& poll, const std::function<void()>& drawn) override {
        int made = 0;
        for (; made < steps; ++made) {
            if (poll.stopAfter(made, steps) || historyFull()) break;
            advance();
            if (made >= undrawn) drawn();
        }
        return made;
    }

    support::Result<> save(const std::filesystem::path& path) const override { return simulation(0).save(path); }

    // ---- Texts ---------------------------------------------------------------------------

    /// The counts of side `side` in a few words.
    std::string counterWords(int side) const override { return Say::counters(simulation(side)); }
    /// Side `side`'s medium and rule in a few words, `brief`ly for the titles of pictures.
    std::string settings(int side, bool brief) const override { return Say::settings(simulation(side), brief); }

    /// How the lattice was started, as comment lines each beginning with `prefix`.
    std::string startLines(std::string_view prefix) const override {
        if (!lastStart_) return {};
        std::string how;
        if (lastStart_->fromFile)
            how = "from the file " + lastStart_->file;
        else if (lastStart_->seed)
            how = "random, seed " + std::to_string(*lastStart_->seed);
        else
            how = "random, no seed (the sequence every launch repeats)";
        std::string lines = std::string(prefix) + "start: " + how + "\n" + std::string(prefix) + "settings: " +
                            lastStart_->settings + "\n";
        if (!lastStart_->compared.empty())
            lines += std::string(prefix) + "compared with: " + lastStart_->compared + "\n";
        return lines;
    }

    /// The start lines an exported pattern carries as its comments.
    std::vector<std::string> patternComments() const override {
        std::vector<std::string> comments;
        const std::string lines = startLines("");
        std::size_t from = 0;
        for (std::size_t end; (end = lines.find('\n', from)) != std::string::npos; from = end + 1)
            if (end > from) comments.push_back(lines.substr(from, end - from));
        return comments;
    }

    /// The population history as CSV: a header line, then one line per entry from step 0;
    /// compared, the second side's lists and the differing cells follow.
    std::string historyCsv() const override {
        const std::vector<std::string> names = Say::historyNames();
        std::string header = "step";
        std::vector<const std::vector<double>*> lists;
        for (std::size_t k = 0; k < names.size(); ++k) {
            header += "," + names[k];
            lists.push_back(&simulation(0).history(k));
        }
        if (comparing()) {
            for (std::size_t k = 0; k < names.size(); ++k) {
                header += ",second " + names[k];
                lists.push_back(&simulation(1).history(k));
            }
            header += ",differing cells";
            lists.push_back(&damage());
        }
        std::string csv = header + "\n";
        std::size_t entries = lists.front()->size();
        for (const std::vector<double>* list : lists) entries = std::min(entries, list->size());
        char number[64];
        for (std::size_t i = 0; i < entries; ++i) {
            csv += std::to_string(i);
            for (const std::vector<double>* list : lists) {
                std::snprintf(number, sizeof number, ",%.0f", (*list)[i]);
                csv += number;
            }
            csv += '\n';
        }
        return csv;
    }

private:
    using Run = simulation::Comparison<A>;

    static std::size_t index(View view) { return view == View::Flat ? 0 : 1; }
    static int sidesOf(const Choice& choice) { return choice.comparing ? Run::kSides : 1; }
    Run& run() { return runs_[index(view_)]; }

    std::string sizeWords() const {
        const automata::Grid& grid = simulation(0).active().evolutionSpace();
        return std::to_string(grid.columns()) + " x " + std::to_string(grid.rows()) + " cells, ";
    }

    // A start that succeeded: histories and damage from its cells, Back's copies shared out
    // between the sides, and its record.
    void started(const Choice& choice, StartRecord record) {
        view_ = choice.view;
        run().setCompared(choice.comparing);
        run().restart();
        setBackBytes(kBackBytes / static_cast<std::size_t>(sides()));
        if (choice.comparing) record.compared = Say::settings(simulation(1), false);
        lastStart_ = std::move(record);
        rewatch_ = true;
    }

    void setBackBytes(std::size_t bytes) {
        for (Run& r : runs_)
            for (int k = 0; k < Run::kSides; ++k) r.side(k).setBackLimits(bytes, kBackSteps);
    }

    std::array<Run, 2> runs_;
    View view_ = View::Flat;
    RunState state_ = RunState::Idle;
    std::optional<StartRecord> lastStart_;
    // One detector per side of the pictures in use. `rewatch_`: something but a step changed
    // the sides since the detectors began, so the next step starts them afresh.
    std::array<simulation::RepeatDetector<A>, Run::kSides> repeats_;
    bool watchingRepeats_ = false;
    bool rewatch_ = true;
    std::size_t mostHistory_ = kMostHistory;
};

}  // namespace session
