/*
 * Starts, steps, edits and exports one simulation of either automaton behind a single interface. A
 * start request is first turned into sweep option words, which the sweep's own parser checks, and
 * the resulting run setup supplies the rule, densities and memory settings. The simulator in the
 * parsed plan then picks which automaton the class template is built for, and from there on
 * callers hold only the base class. A start records its first history entry before the object is
 * handed out, and each step adds one more. Refusals come back as error results, from the option
 * check, the file reading or the pattern parsing.
 */
#include "python/ScriptSimulation.h"

#include "sweep/Arguments.h"
#include "automata/ConfigFile.h"
#include "patterns/Rle.h"
#include "patterns/RuleNotation.h"
#include "simulation/Automata.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace python {

namespace {

// One density per state: two for "tolvika", three for every other name, even an unknown one, since
// judging the name is left to the sweep's parser.
std::string_view defaultDensities(std::string_view simulator) {
    return simulator == "tolvika" ? "0.5:0.5" : "0.5:0.3:0.2";
}

// The command line of a sweep that runs just this start: the sweep's checks then refuse what
// it refuses, with its reasons. Each option is one word "--name=value", so that no value is
// taken for an option.
std::vector<std::string> sweepWords(const std::string& simulator, const std::string& thresholds,
                                    const std::optional<std::string>& birth, const std::optional<std::string>& survival) {
    std::vector<std::string> words{"--simulator=" + simulator, "--steps=0"};
    // True as soon as either half is given, even as an empty text: birth "" with no survival
    // becomes "--rules=B/S23", a rule with no births, and not the default rule.
    const bool rule = birth || survival;
    // Given thresholds are passed on whatever the simulator, so the parser gets to judge a
    // mismatch. The default 2:2 is added only if no rule was given either: "quendra" with birth
    // "3" yields "--rules=B3/S23" and no thresholds word.
    if (!thresholds.empty() || (!rule && simulator != "tolvika"))
        words.push_back("--thresholds=" + (thresholds.empty() ? std::string("2:2") : thresholds));
    // The mirror case: "tolvika" with nothing given yields "--rules=B3/S23", but with thresholds
    // given no default rule is added beside them. A missing half of a given rule is filled from
    // 3/23.
    if (rule || (thresholds.empty() && simulator == "tolvika"))
        words.push_back("--rules=B" + birth.value_or("3") + "/S" + survival.value_or("23"));
    return words;
}

// Returns the setup of run 0, the only one these words describe. The plan goes out through the
// parameter because callers also need its simulator, medium and lattice size; it is left untouched
// when the words are refused.
support::Result<sweep::RunSetup> checkedRun(const std::vector<std::string>& words, sweep::SweepPlan& plan) {
    const support::Result<sweep::ParsedArguments> parsed = sweep::parseArguments(words);
    if (!parsed) return support::Error{parsed.error()};
    assert(parsed->action == sweep::ParsedArguments::Action::Run && "no word asks for help or the version");
    plan = parsed->plan;
    return sweep::runAt(plan, 0);
}

// The unnamed second parameter only selects the overload, so templates can call ruleOf(run, A{}).
// The run must come from a plan for this automaton, as only then may its thresholds be
// dereferenced; the overload below needs the rule in the same way.
simulation::Excitable::Rule ruleOf(const sweep::RunSetup& run, simulation::Excitable) {
    return {run.thresholds->theta1, run.thresholds->theta2};
}
simulation::LifeLike::Rule ruleOf(const sweep::RunSetup& run, simulation::LifeLike) {
    return {run.rule->birth, run.rule->survival};
}

// What differs between the automata for patterns: the rule in RLE notation, both ways.
support::Result<simulation::Excitable::Rule> patternRule(const std::string& rule, simulation::Excitable) {
    support::Result<patterns::Thresholds> parsed = patterns::parseExcitableRule(rule);
    if (!parsed) return support::Error{parsed.error()};
    return simulation::Excitable::Rule{parsed->theta1, parsed->theta2};
}
support::Result<simulation::LifeLike::Rule> patternRule(const std::string& rule, simulation::LifeLike) {
    support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule);
    if (!parsed) return support::Error{parsed.error()};
    return simulation::LifeLike::Rule{parsed->birth, parsed->survival};
}
// Read from the lattice and not from the start's setup, so a rule taken later from a placed
// pattern is the one exported.
support::Result<std::string> activeRule(const excitable::Lattice& lattice) {
    return patterns::formatExcitableRule(lattice.theta1(), lattice.theta2());
}
support::Result<std::string> activeRule(const lifelike::LatticeLife& lattice) {
    std::string birth;
    std::string survival;
    // A cell has 0 to 8 live neighbours, so one digit per count is enough. Going upwards gives the
    // digits in order: for B3/S23 the texts are "3" and "23".
    for (int n = 0; n <= 8; ++n) {
        if (lattice.born(n)) birth += static_cast<char>('0' + n);
        if (lattice.survives(n)) survival += static_cast<char>('0' + n);
    }
    return patterns::formatLifeRule(birth, survival);
}

// Implements the interface once for both automata: A supplies the state count, the rule type and
// the way a rule is applied. The object is ready for callers only after its simulation has been
// started and started() has run, which startRandom and startFile see to.
template <class A>
class Run final : public ScriptSimulation {
public:
    using Sim = simulation::Simulation<A>;

    explicit Run(std::string start) : start_(std::move(start)) {}

    Sim& simulation() { return simulation_; }

    // As a window's first picture of a start: the history restarts with one entry for it.
    void started() {
        // The restart must come before the recording, so that the start's own counts are the entry
        // the fresh history begins with.
        simulation_.restartHistory();
        simulation_.recordCounters();
    }

    sweep::Simulator simulator() const override {
        return A::kStates == 3 ? sweep::Simulator::Quendra : sweep::Simulator::Tolvika;
    }
    int states() const override { return A::kStates; }
    int rows() const override { return grid().rows(); }
    int columns() const override { return grid().columns(); }
    int tau() const override {
        // The memory lattice is asked only when the active lattice is not the plain one.
        return simulation_.latticeType() == simulation::kPlain ? 0 : simulation_.memoryLattice().getTau();
    }
    int times() const override { return simulation_.times(); }
    int count(int state) const override { return simulation_.counter(state); }

    void step(std::int64_t steps) override {
        // Zero or a negative number of steps does nothing. Counters are recorded after each step,
        // so the history grows by exactly the steps made.
        for (std::int64_t k = 0; k < steps; ++k) {
            simulation_.step();
            simulation_.recordCounters();
        }
    }

    void copyCells(std::span<std::uint8_t> out) const override {
        const automata::Grid& cells = grid();
        assert(out.size() == cells.size() && "one byte per cell");
        std::size_t i = 0;
        for (int r = 0; r < cells.rows(); ++r)
            for (int c = 0; c < cells.columns(); ++c) out[i++] = static_cast<std::uint8_t>(cells[r][c]);
    }

    support::Result<> setCells(std::span<const std::int64_t> cells) override {
        assert(cells.size() == grid().size() && "one value per cell");
        const int columns = grid().columns();
        // The whole input is checked before the first cell is written, which is what keeps a
        // refusal from leaving half an edit. The message turns the flat index back into a
        // position: with 5 columns, index 7 is row 1, column 2.
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] < 0 || cells[i] >= A::kStates)
                return support::fail("cells holds " + std::to_string(cells[i]) + " at row " +
                                     std::to_string(i / static_cast<std::size_t>(columns)) + ", column " +
                                     std::to_string(i % static_cast<std::size_t>(columns)) + "; the states are 0 to " +
                                     std::to_string(A::kStates - 1));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int row = static_cast<int>(i / static_cast<std::size_t>(columns));
            const int column = static_cast<int>(i % static_cast<std::size_t>(columns));
            // Equal cells are skipped because setting one would touch its memory too. Note the
            // order: the grid is indexed row first, while setCell takes the column first. The
            // narrowing cast loses nothing, as the values were checked above.
            if (grid()[row][column] != cells[i]) simulation_.setCell(column, row, static_cast<int>(cells[i]));
        }
        return {};
    }

    std::size_t historyLists() const override { return Sim::kLists; }
    // List 0 speaks for all of them: the lists are taken to be equally long, and copyHistory sizes
    // its output by that.
    std::size_t historyEntries() const override { return simulation_.history(0).size(); }
    void copyHistory(std::span<double> out) const override {
        assert(out.size() == historyLists() * historyEntries() && "one count per list and entry");
        for (std::size_t list = 0; list < Sim::kLists; ++list) {
            const std::vector<double>& entries = simulation_.history(list);
            // Turns separate lists into rows of one entry each: with 3 lists, entry 2 of list 1
            // lands at 2 * 3 + 1 = 7.
            for (std::size_t e = 0; e < entries.size(); ++e) out[e * Sim::kLists + list] = entries[e];
        }
    }

    support::Result<> save(const std::filesystem::path& path) const override { return simulation_.save(path); }

    // The window's import, with its messages.
    support::Result<> placePattern(std::string_view text, const std::string& name) override {
        const support::Result<patterns::RlePattern> pattern = patterns::readRle(text, A::kStates);
        if (!pattern) return support::fail(name + " is not a pattern this simulator can read: " + pattern.error());
        const automata::Grid& cells = pattern->cells;
        // Also keeps the offsets below from going negative. This check and the rule's parsing both
        // come before any cell is set, so a refused pattern leaves the lattice as it was.
        if (cells.columns() > columns() || cells.rows() > rows())
            return support::fail("The pattern in " + name + " (" + std::to_string(cells.columns()) + " x " +
                                 std::to_string(cells.rows()) + " cells) is larger than the lattice (" +
                                 std::to_string(columns()) + " x " + std::to_string(rows()) + " cells).");
        std::optional<typename A::Rule> rule;
        // A pattern that names no rule leaves the lattice's own rule in force.
        if (!pattern->rule.empty()) {
            support::Result<typename A::Rule> parsed = patternRule(pattern->rule, A{});
            if (!parsed) return support::fail("The rule of " + name + " cannot be used here: " + parsed.error());
            rule = *parsed;
        }
        // Halves round down, so an odd spare column goes to the right and an odd spare row to the
        // bottom: 3 columns in a lattice of 10 start at column 3, with 4 free after them.
        const int left = (columns() - cells.columns()) / 2;
        const int top = (rows() - cells.rows()) / 2;
        // The pattern's whole box is written, its state 0 cells included, so whatever lay beneath
        // it is replaced.
        for (int r = 0; r < cells.rows(); ++r)
            for (int c = 0; c < cells.columns(); ++c) simulation_.setCell(left + c, top + r, cells[r][c]);
        // A window takes the rule into its fields for the next start; a script has no fields, so
        // the lattice takes it at once.
        if (rule) A::applyRule(simulation_.active(), *rule);
        return {};
    }

    support::Result<std::string> patternText() const override {
        support::Result<std::string> rule = activeRule(simulation_.active());
        if (!rule) return support::Error{rule.error()};
        // Tells how the run began, even if cells or the rule were changed since.
        const std::string comments[] = {"start: " + start_};
        return patterns::writeRle(grid(), *rule, A::kStates, comments);
    }

private:
    const automata::Grid& grid() const { return simulation_.active().evolutionSpace(); }

    Sim simulation_;
    std::string start_;  // how the lattice was started, in an exported pattern's words
};

// Expects a plan and run that passed checkedRun for the same automaton. The densities must number
// at least one per array slot, and tau and the function type are dereferenced only for a memory
// medium.
template <class A>
std::unique_ptr<ScriptSimulation> startRandom(const sweep::SweepPlan& plan, const sweep::RunSetup& run,
                                              std::optional<unsigned> seed) {
    auto script = std::make_unique<Run<A>>(seed ? "random, seed " + std::to_string(*seed)
                                                : std::string("random, no seed (the generator's next draws)"));
    typename Run<A>::Sim::Densities densities{};
    std::copy_n(run.densities->begin(), densities.size(), densities.begin());
    const typename A::Rule rule = ruleOf(run, A{});
    // The same calls as a sweep's run and a window's Start, so the same seed gives the same cells.
    if (plan.medium == sweep::Medium::Plain)
        script->simulation().startRandom(plan.columns, plan.rows, rule, densities, seed);
    else
        script->simulation().startRandomWithMemory(plan.columns, plan.rows, *run.tau, *run.functionType, rule,
                                                   densities, seed);
    script->started();
    return script;
}

// Consumes the content. Only the rule and the function type are taken from the run, and a failed
// load drops the half-made object and passes on the reason.
template <class A>
support::Result<std::unique_ptr<ScriptSimulation>> startFile(const std::filesystem::path& path,
                                                             automata::ConfigContent&& content,
                                                             const sweep::RunSetup& run) {
    auto script = std::make_unique<Run<A>>("from the file " + path.string());
    const support::Result<> loaded =
        script->simulation().startFromFile(std::move(content), ruleOf(run, A{}), run.functionType.value_or(0));
    if (!loaded) return support::Error{loaded.error()};
    script->started();
    return std::unique_ptr<ScriptSimulation>(std::move(script));
}

}  // namespace

support::Result<std::unique_ptr<ScriptSimulation>> ScriptSimulation::random(const RandomRequest& request) {
    std::vector<std::string> words = sweepWords(request.simulator, request.thresholds, request.birth, request.survival);
    // Numbers go in as plain text, unchecked here, so a negative size reaches the sweep's parser
    // as typed.
    words.insert(words.end(), {"--rows=" + std::to_string(request.rows), "--columns=" + std::to_string(request.columns),
                               "--densities=" + (request.densities.empty() ? std::string(defaultDensities(request.simulator))
                                                                           : request.densities)});
    if (request.seed) words.push_back("--seed=" + std::to_string(*request.seed));
    // Without memory, tau and the function type are not passed at all, so their values in the
    // request have no effect on a plain start.
    if (request.memory)
        words.insert(words.end(), {"--medium=memory", "--tau=" + std::to_string(request.tau),
                                   "--function-type=" + std::to_string(request.functionType)});
    sweep::SweepPlan plan;
    const support::Result<sweep::RunSetup> run = checkedRun(words, plan);
    if (!run) return support::Error{run.error()};
    // The run's seed counts only if the request named one; otherwise it is dropped, and the start
    // draws from the generator as it stands.
    const std::optional<unsigned> seed = request.seed ? run->seed : std::nullopt;
    if (plan.simulator == sweep::Simulator::Quendra) return startRandom<simulation::Excitable>(plan, *run, seed);
    return startRandom<simulation::LifeLike>(plan, *run, seed);
}

support::Result<std::unique_ptr<ScriptSimulation>> ScriptSimulation::fromFile(const std::filesystem::path& path,
                                                                             const FileRequest& request) {
    // The simulator, the rule and the function type are checked as a sweep checks them, before
    // the file is read.
    std::vector<std::string> words = sweepWords(request.simulator, request.thresholds, request.birth, request.survival);
    // The size, densities and tau are fillers that complete the command line; startFile never
    // reads them. What matters from this run is the rule and the function type.
    words.insert(words.end(), {"--rows=2", "--columns=2", "--densities=" + std::string(defaultDensities(request.simulator)),
                               "--medium=memory", "--tau=1", "--function-type=" + std::to_string(request.functionType)});
    sweep::SweepPlan plan;
    const support::Result<sweep::RunSetup> run = checkedRun(words, plan);
    if (!run) return support::Error{run.error()};
    // One flag chooses both the file format and the automaton, so the content is always read in
    // the format of the simulation it starts.
    const bool quendra = plan.simulator == sweep::Simulator::Quendra;
    // The window's reading: the whole file checked, with the reason of a refusal.
    support::Result<automata::ConfigContent> content = automata::readConfigFile(
        path, quendra ? automata::kExcitableFormat : automata::kLifeFormat, automata::Diagnostics::None);
    if (!content) return support::Error{content.error()};
    if (quendra) return startFile<simulation::Excitable>(path, std::move(*content), *run);
    return startFile<simulation::LifeLike>(path, std::move(*content), *run);
}

}  // namespace python
