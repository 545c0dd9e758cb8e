// ScriptSimulation: one simulation of either automaton as a script drives it, started and
// checked through the same code as the windows and the sweep. Knows nothing of Python.
#pragma once

#include "sweep/SweepPlan.h"
#include "support/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace python {

/// A random start as a script asks for it, before any check. Empty texts take the windows'
/// first values (thresholds 2:2, rule 3/23, densities 0.5:0.3:0.2 and 0.5:0.5).
struct RandomRequest {
    std::string simulator;             ///< "quendra" or "tolvika"
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    std::string thresholds;            ///< "theta1:theta2", Quendra
    std::optional<std::string> birth;  ///< Tolvika's rule, as typed in its window
    std::optional<std::string> survival;
    std::string densities;             ///< one per state, colon-separated
    std::optional<std::int64_t> seed;  ///< none: the C library generator's next draws
    bool memory = false;
    std::int64_t tau = 3;
    std::int64_t functionType = 0;
};

/// A file start: the automaton's rule and function type are not in the file.
struct FileRequest {
    std::string simulator;
    std::string thresholds;
    std::optional<std::string> birth;
    std::optional<std::string> survival;
    std::int64_t functionType = 0;
};

/// One simulation and its population history, which holds one entry for the start and one per
/// step, as a window's plot does. Every operation works on the active lattice.
class ScriptSimulation {
public:
    virtual ~ScriptSimulation() = default;

    /// A random start, or the reason the request is refused, in the sweep's words.
    static support::Result<std::unique_ptr<ScriptSimulation>> random(const RandomRequest& request);
    /// A start from a configuration file of the simulator's kind, or the reason it is refused.
    /// The file must be readable; the caller says so apart when it is not.
    static support::Result<std::unique_ptr<ScriptSimulation>> fromFile(const std::filesystem::path& path,
                                                                       const FileRequest& request);

    virtual sweep::Simulator simulator() const = 0;
    virtual int states() const = 0;
    virtual int rows() const = 0;
    virtual int columns() const = 0;
    /// Depth of the memory, 0 without one.
    virtual int tau() const = 0;
    virtual int times() const = 0;
    virtual int count(int state) const = 0;

    /// `steps` steps, each recorded in the history.
    virtual void step(std::int64_t steps) = 0;

    /// Copies the cells row by row into `out`, rows() × columns() bytes.
    virtual void copyCells(std::span<std::uint8_t> out) const = 0;
    /// Takes `cells` (rows() × columns(), row by row) as edits between steps: every cell whose
    /// state changes is set as a window's painting sets it, so its memory follows and the
    /// memory of the others stays. Refuses, changing nothing, a code the automaton lacks.
    virtual support::Result<> setCells(std::span<const std::int64_t> cells) = 0;

    /// The states the history keeps a list of, and how many entries each holds.
    virtual std::size_t historyLists() const = 0;
    virtual std::size_t historyEntries() const = 0;
    /// Copies entry by entry, each with one count per list, into `out`.
    virtual void copyHistory(std::span<double> out) const = 0;

    /// Writes the configuration file a window writes of this lattice.
    virtual support::Result<> save(const std::filesystem::path& path) const = 0;

    /// Places an RLE pattern at the centre of the lattice and takes the rule it names, as a
    /// window's import does; `name` is the file's name for the messages.
    virtual support::Result<> placePattern(std::string_view text, const std::string& name) = 0;
    /// The whole lattice as an RLE pattern with its rule.
    virtual support::Result<std::string> patternText() const = 0;
};

}  // namespace python
