// Simulation: one simulation of either automaton, as a window or a sweep runs it: the plain and
// the memory lattice, which of them is active, the starts, the switches between them, edits,
// the step and the population history. Qt-free.
#pragma once

#include "automata/ConfigFile.h"
#include "support/Result.h"
#include "support/Trace.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace simulation {

/// Lattice type codes, as windows and files use them.
inline constexpr int kPlain = 0;
inline constexpr int kWithMemory = 1;

/// Where a switch to the memory lattice sets the function type: before the cells are carried
/// over, before the new depth, or last. The order decides which memory tables are built (and
/// traced) on the way, so the flat and the isometric pictures' simulations keep their own.
enum class TypeOnSwitch { BeforeCarry, BeforeDepth, Last };

/// How one kind of picture's simulation orders its lattice calls.
struct CallOrder {
    TypeOnSwitch typeOnSwitch = TypeOnSwitch::Last;
    /// Whether a file start says so in a trace line.
    bool announcesLoads = true;
};

/// One simulation of the automaton `A` describes:
///   Plain, Memory       the plain lattice and the lattice with memory (a subclass of Plain);
///   Rule                what the medium panel sets besides memory (thresholds, or a rule);
///   kStates             states of a cell;
///   kRecorded           the states whose counts the population history keeps, one list each;
///   kTypeBeforeRule     whether a memory start sets the function type before the rule;
///   kLoadedPlainTrace, kLoadedMemoryTrace
///                       the trace lines of a file start;
///   static void applyRule(Plain&, const Rule&);
///   static void randomFill(Plain&, const std::array<double, kStates>&);
///
/// Every operation works on the active lattice: the memory lattice when `latticeType()` is not
/// 0, else the plain one. The inactive lattice keeps its grid and settings until a switch
/// overwrites them.
template <class A>
class Simulation {
public:
    using Plain = typename A::Plain;
    using Memory = typename A::Memory;
    using Rule = typename A::Rule;
    static constexpr int kStates = A::kStates;
    static constexpr std::size_t kLists = A::kRecorded.size();
    using Densities = std::array<double, kStates>;

    explicit Simulation(CallOrder order = A::kDefaultOrder) : order_(order) {
        assert((Memory::kTypeChangeRebuildsTable || order.typeOnSwitch != TypeOnSwitch::Last) &&
               "a memory that takes a new function type only at its next table rebuild needs the type set before "
               "the depth");
    }

    int latticeType() const { return latticeType_; }
    void setLatticeType(int type) { latticeType_ = type; }

    Plain& active() { return latticeType_ != kPlain ? memory_ : plain_; }
    const Plain& active() const { return latticeType_ != kPlain ? memory_ : plain_; }
    const Plain& plainLattice() const { return plain_; }
    const Memory& memoryLattice() const { return memory_; }

    /// Whether the active lattice has cells: false before anything was set up or loaded.
    bool hasCells() const { return active().evolutionSpace().size() > 0; }
    int counter(int state) const { return active().counter(state); }
    int times() const { return active().times(); }

    /// Random start of the plain lattice, which becomes active. With a `seed`, the generator is
    /// seeded with it right before the cells are drawn, so that the same seed, size and densities
    /// give the same cells wherever they are drawn; without one the cells take the generator's
    /// next draws.
    void startRandom(int columns, int rows, const Rule& rule, const Densities& densities,
                     std::optional<unsigned> seed = std::nullopt) {
        latticeType_ = kPlain;
        A::applyRule(plain_, rule);
        support::trace("Dimensions %d %d\n", columns, rows);
        plain_.setDimensions(columns, rows);
        seedBeforeDrawing(seed);
        A::randomFill(plain_, densities);
    }

    /// Random start of the memory lattice, which becomes active. The function type is set
    /// before sizing, so the memory table is built for it. `seed` as for startRandom.
    void startRandomWithMemory(int columns, int rows, int tau, int functionType, const Rule& rule,
                               const Densities& densities, std::optional<unsigned> seed = std::nullopt) {
        latticeType_ = kWithMemory;
        A::applyRule(memory_, rule);
        memory_.setFunctionType(functionType);
        memory_.setDimensions(columns, rows, tau);
        seedBeforeDrawing(seed);
        A::randomFill(memory_, densities);
    }

    /// Starts from a file already read and checked whole: a plain file on the plain lattice, a
    /// memory file on the memory lattice, which becomes active. On failure nothing changes, not
    /// even which lattice is active.
    support::Result<> startFromFile(automata::ConfigContent&& content, const Rule& rule, int functionType) {
        if (content.check.fileType == automata::kPlainFile) {
            latticeType_ = kPlain;
            A::applyRule(plain_, rule);
            support::Result<> loaded = plain_.load(std::move(content));
            if (order_.announcesLoads) support::trace("%s", A::kLoadedPlainTrace);
            return loaded;
        }
        if (content.check.fileType != automata::kMemoryFile) return support::fail("The file holds no lattice.");
        if constexpr (A::kTypeBeforeRule) memory_.setFunctionType(functionType);
        latticeType_ = kWithMemory;
        A::applyRule(memory_, rule);
        if constexpr (!A::kTypeBeforeRule) memory_.setFunctionType(functionType);
        support::Result<> loaded = memory_.load(std::move(content));
        if (order_.announcesLoads) support::trace("%s", A::kLoadedMemoryTrace);
        return loaded;
    }

    /// Reads `path` once and starts from it as above, when it is a file of kind `fileType`.
    support::Result<> startFromFile(const std::filesystem::path& path, int fileType, const Rule& rule,
                                    int functionType) {
        support::Result<automata::ConfigContent> content = automata::readConfigFile(path, Plain::format(), fileType);
        if (!content) return support::Error{content.error()};
        return startFromFile(std::move(*content), rule, functionType);
    }

    /// Makes the plain lattice active with `rule`, carrying the cells over from the memory
    /// lattice when that was active. The plain lattice's counters follow at its next step.
    void switchToPlain(const Rule& rule) {
        if (latticeType_ != kPlain) {
            plain_.setDimensions(memory_.getRing(), memory_.getLines());
            plain_.changeSpace(memory_.evolutionSpace());
        }
        A::applyRule(plain_, rule);
        latticeType_ = kPlain;
    }

    /// Makes the memory lattice active with `rule`, depth `tau` and `functionType`, carrying the
    /// cells over from the plain lattice when that was active; the memory then starts from those
    /// cells, so the first step with memory sees them rather than an empty history.
    void switchToMemory(const Rule& rule, int tau, int functionType) {
        if (order_.typeOnSwitch == TypeOnSwitch::BeforeCarry) memory_.setFunctionType(functionType);
        if (latticeType_ == kPlain) {
            memory_.setDimensions(plain_.getRing(), plain_.getLines(), tau);
            memory_.changeSpace(plain_.evolutionSpace());
            memory_.restartHistory();
        }
        latticeType_ = kWithMemory;
        if (order_.typeOnSwitch == TypeOnSwitch::BeforeDepth) memory_.setFunctionType(functionType);
        memory_.changeTau(tau);
        A::applyRule(memory_, rule);
        if (order_.typeOnSwitch == TypeOnSwitch::Last) memory_.setFunctionType(functionType);
    }

    /// Makes the plain lattice active with a new rule; its cells are not carried over.
    void changePlainRule(const Rule& rule) {
        latticeType_ = kPlain;
        A::applyRule(plain_, rule);
    }

    /// One step of the active lattice, unless it has no cells yet.
    void step() {
        if (hasCells()) active().evolution();
    }

    /// Every cell of the active lattice in state 0; its step count stays.
    void clear() { active().clear(); }

    /// Counts the active lattice's steps from 0 again, from its cells as they are now, and
    /// restarts the population history with one entry for them. A memory starts afresh too,
    /// as after a change of depth.
    void restartSteps() {
        if (latticeType_ == kPlain)
            plain_.setTimes(0);
        else
            memory_.restartHistory();
        restartHistory();
        recordCounters();
    }

    /// Sets one cell of the active lattice between steps: the counters and the memory follow,
    /// the step count and the history lists do not. False outside the lattice or for no state.
    bool setCell(int column, int row, int state) { return active().setCell(column, row, state); }

    /// Writes the active lattice to `path`: a plain or a memory file.
    support::Result<> save(const std::filesystem::path& path) const { return active().write(path); }

    /// Population history: list k holds the count of state kRecorded[k] of every picture since
    /// the last restart. The lists stay the same objects for the simulation's life.
    const std::vector<double>& history(std::size_t list) const { return history_[list]; }
    void restartHistory() {
        for (std::vector<double>& list : history_) list.clear();
    }
    /// Appends the active lattice's counts to the lists.
    void recordCounters() {
        for (std::size_t k = 0; k < kLists; ++k) history_[k].push_back(counter(A::kRecorded[k]));
    }
    /// Replaces list `list` whole.
    void setHistory(std::size_t list, std::vector<double> entries) { history_[list] = std::move(entries); }

private:
    // Sizing and the memory table draw nothing, so a seed set here reaches the cells' draws.
    static void seedBeforeDrawing(std::optional<unsigned> seed) {
        if (seed) std::srand(*seed);
    }

    CallOrder order_;
    Plain plain_;
    Memory memory_;
    int latticeType_ = kPlain;
    std::array<std::vector<double>, kLists> history_;
};

}  // namespace simulation
