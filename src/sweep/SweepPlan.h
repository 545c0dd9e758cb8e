// SweepPlan: what a sweep runs (one simulator and medium, lists of parameter values, a number of
// random starts or one configuration file), and the numbering of its runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sweep {

enum class Simulator { Quendra, Tolvika };
enum class Medium { Plain, Memory };

/// Number of cell states of a simulator: Quendra rest, excited, refractory; Tolvika death, alive.
inline int stateCount(Simulator simulator) { return simulator == Simulator::Quendra ? 3 : 2; }

/// The excitation thresholds of Quendra: a resting cell fires with theta1 <= n <= theta2.
struct Thresholds {
    int theta1 = 0;
    int theta2 = 0;
    bool operator==(const Thresholds&) const = default;
};

/// Tolvika's rule as typed in its window: digits of the birth and survival counts.
struct Rule {
    std::string birth;
    std::string survival;
    bool operator==(const Rule&) const = default;
};

/// Initial densities, one per state in state order, summing to 1.
using Densities = std::vector<double>;

/// Shard `index` of `count` runs the runs whose number leaves remainder `index` divided by `count`.
struct Shard {
    std::int64_t index = 0;
    std::int64_t count = 1;
};

/// A configuration file used as the start of every run, checked when the plan was made.
struct ConfigStart {
    std::filesystem::path path;
    int rows = 0;
    int columns = 0;
    int tau = -1;  ///< depth of a memory file, -1 for a plain file
};

/// A whole sweep. Combinations are every choice of one value from each list; a list that does
/// not apply (thresholds for Tolvika, tau for a plain medium, densities for a file start) is
/// empty. Each combination runs `starts` times.
struct SweepPlan {
    Simulator simulator = Simulator::Quendra;
    Medium medium = Medium::Plain;
    int rows = 0;
    int columns = 0;
    int steps = 0;

    std::vector<Thresholds> thresholds;  ///< Quendra
    std::vector<Rule> rules;             ///< Tolvika
    std::vector<int> taus;               ///< memory medium
    std::vector<int> functionTypes;      ///< memory medium
    std::vector<Densities> densities;    ///< random starts

    int starts = 1;
    unsigned seedBase = 1;               ///< start k seeds the generator with seedBase + k
    std::optional<ConfigStart> config;   ///< set: every run starts from this file, unseeded

    Shard shard;
    std::filesystem::path output;        ///< empty: standard output
    std::filesystem::path history;       ///< empty: no history file
    bool quiet = false;                  ///< no progress bar even on a terminal
    bool cycles = false;                 ///< rows also say where each run repeats

    int states() const { return stateCount(simulator); }
    std::int64_t cells() const { return std::int64_t{rows} * columns; }
};

/// One run: a combination of parameter values and one start.
struct RunSetup {
    std::int64_t run = 0;          ///< number in the whole sweep: combination * starts + start
    std::int64_t combination = 0;
    int start = 0;
    std::optional<unsigned> seed;  ///< none for a configuration-file start
    std::optional<Thresholds> thresholds;
    std::optional<Rule> rule;
    std::optional<int> tau;
    std::optional<int> functionType;
    std::optional<Densities> densities;
};

/// Number of parameter combinations; an axis without values counts once.
std::int64_t combinationCount(const SweepPlan& plan);

/// Number of runs of the whole sweep, every shard together.
std::int64_t runCount(const SweepPlan& plan);

/// Run number `run` (0 .. runCount-1). Combinations are numbered with the thresholds or rule
/// varying slowest, then tau, then the function type, then the densities fastest.
RunSetup runAt(const SweepPlan& plan, std::int64_t run);

/// Number of runs that `plan.shard` takes.
std::int64_t shardRunCount(const SweepPlan& plan);

}  // namespace sweep
