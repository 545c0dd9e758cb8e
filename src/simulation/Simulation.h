// Simulation: one simulation of either automaton, as a window or a sweep runs it: the plain and
// the memory lattice, which of them is active, the starts, the switches between them, edits,
// the step and the population history. Qt-free.
#pragma once

#include "automata/ConfigFile.h"
#include "automata/PackedLattice.h"
#include "support/Result.h"
#include "support/Trace.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <tuple>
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
///
/// Steps that nobody reads between (Go to step, a sweep, Back's steps again) run packed: after
/// kPackAfter steps in a row without a look at the lattice, or from the first step after a start
/// that nothing looked at, the active lattice is packed one bit per cell (automata::PackedLattice)
/// and stepped there, and written back into its byte lattice
/// at the next look at it (any access to a lattice, a save, an edit, a start or a switch). The
/// counters and the step count are answered from the packed state meanwhile, so the population
/// history and every file and picture stay what the byte steps give.
template <class A>
class Simulation {
public:
    using Plain = typename A::Plain;
    using Memory = typename A::Memory;
    using Rule = typename A::Rule;
    static constexpr int kStates = A::kStates;
    static constexpr std::size_t kLists = A::kRecorded.size();
    using Densities = std::array<double, kStates>;
    /// The active lattice packed, while its steps run so.
    using Packed = automata::PackedLattice<kStates>;

    explicit Simulation(CallOrder order = A::kDefaultOrder) : order_(order) {
        assert((Memory::kTypeChangeRebuildsTable || order.typeOnSwitch != TypeOnSwitch::Last) &&
               "a memory that takes a new function type only at its next table rebuild needs the type set before "
               "the depth");
    }

    /// Steps in a row without a look at the lattice after which the steps run packed: packing
    /// and writing back cost a few steps each, which a short stretch would not earn back.
    static constexpr int kPackAfter = 8;

    int latticeType() const { return latticeType_; }
    void setLatticeType(int type) {
        latticeType_ = type;
        forgetSteps();
    }

    /// The lattices, brought up to date with any packed steps first.
    Plain& active() {
        settle();
        return activeBytes();
    }
    const Plain& active() const {
        settle();
        return activeBytes();
    }
    const Plain& plainLattice() const {
        settle();
        return plain_;
    }
    const Memory& memoryLattice() const {
        settle();
        return memory_;
    }

    /// Whether the active lattice has cells: false before anything was set up or loaded.
    bool hasCells() const { return activeBytes().evolutionSpace().size() > 0; }
    int counter(int state) const { return packed_ ? packed_->counter(state) : activeBytes().counter(state); }
    int times() const { return packed_ ? packed_->times() : activeBytes().times(); }
    /// Whether the active lattice steps packed now.
    bool stepsPacked() const { return packed_.has_value(); }

    /// Random start of the plain lattice, which becomes active. With a `seed`, the generator is
    /// seeded with it right before the cells are drawn, so that the same seed, size and densities
    /// give the same cells wherever they are drawn; without one the cells take the generator's
    /// next draws.
    void startRandom(int columns, int rows, const Rule& rule, const Densities& densities,
                     std::optional<unsigned> seed = std::nullopt) {
        forgetSteps();
        latticeType_ = kPlain;
        A::applyRule(plain_, rule);
        support::trace("Dimensions %d %d\n", columns, rows);
        plain_.setDimensions(columns, rows);
        seedBeforeDrawing(seed);
        A::randomFill(plain_, densities);
        unreadSince();
    }

    /// Random start of the memory lattice, which becomes active. The function type is set
    /// before sizing, so the memory table is built for it. `seed` as for startRandom.
    void startRandomWithMemory(int columns, int rows, int tau, int functionType, const Rule& rule,
                               const Densities& densities, std::optional<unsigned> seed = std::nullopt) {
        forgetSteps();
        latticeType_ = kWithMemory;
        A::applyRule(memory_, rule);
        memory_.setFunctionType(functionType);
        memory_.setDimensions(columns, rows, tau);
        seedBeforeDrawing(seed);
        A::randomFill(memory_, densities);
        unreadSince();
    }

    /// Starts from a file already read and checked whole: a plain file on the plain lattice, a
    /// memory file on the memory lattice, which becomes active. On failure nothing changes, not
    /// even which lattice is active.
    support::Result<> startFromFile(automata::ConfigContent&& content, const Rule& rule, int functionType) {
        forgetSteps();
        if (content.check.fileType == automata::kPlainFile) {
            latticeType_ = kPlain;
            A::applyRule(plain_, rule);
            support::Result<> loaded = plain_.load(std::move(content));
            if (order_.announcesLoads) support::trace("%s", A::kLoadedPlainTrace);
            unreadSince();
            return loaded;
        }
        if (content.check.fileType != automata::kMemoryFile) return support::fail("The file holds no lattice.");
        if constexpr (A::kTypeBeforeRule) memory_.setFunctionType(functionType);
        latticeType_ = kWithMemory;
        A::applyRule(memory_, rule);
        if constexpr (!A::kTypeBeforeRule) memory_.setFunctionType(functionType);
        support::Result<> loaded = memory_.load(std::move(content));
        if (order_.announcesLoads) support::trace("%s", A::kLoadedMemoryTrace);
        unreadSince();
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
    /// Back's copies stay when the switch leaves the medium as it was (Run and Play apply the
    /// panel again before each run). Answers whether it changed anything a later step reads.
    bool switchToPlain(const Rule& rule) {
        settle();
        const auto before = medium();
        if (latticeType_ != kPlain) {
            plain_.setDimensions(memory_.getRing(), memory_.getLines());
            plain_.changeSpace(memory_.evolutionSpace());
        }
        A::applyRule(plain_, rule);
        latticeType_ = kPlain;
        return changedFrom(before);
    }

    /// Makes the memory lattice active with `rule`, depth `tau` and `functionType`, carrying the
    /// cells over from the plain lattice when that was active; the memory then starts from those
    /// cells, so the first step with memory sees them rather than an empty history. Back's
    /// copies stay, and the answer is, as for switchToPlain.
    bool switchToMemory(const Rule& rule, int tau, int functionType) {
        settle();
        const auto before = medium();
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
        return changedFrom(before);
    }

    /// Makes the plain lattice active with a new rule; its cells are not carried over.
    void changePlainRule(const Rule& rule) {
        forgetSteps();
        latticeType_ = kPlain;
        A::applyRule(plain_, rule);
    }

    /// Counts the active lattice's cells again, after cells were carried over from the other.
    void recountActive() { active().recount(); }

    /// One step of the active lattice, unless it has no cells yet.
    void step() {
        if (!hasCells()) return;
        // Packed first, so that the copy kept for Back is packed too.
        if (!packed_ && unreadSteps_ >= kPackAfter) pack();
        keepForBack();
        if (packed_)
            packed_->step();
        else
            activeBytes().evolution();
        ++unreadSteps_;
    }

    /// Every cell of the active lattice in state 0; its step count stays.
    void clear() {
        forgetSteps();
        active().clear();
    }

    /// Counts the active lattice's steps from 0 again, from its cells as they are now, and
    /// restarts the population history with one entry for them. A memory starts afresh too,
    /// as after a change of depth.
    void restartSteps() {
        forgetSteps();
        if (latticeType_ == kPlain)
            plain_.setTimes(0);
        else
            memory_.restartHistory();
        restartHistory();
        recordCounters();
    }

    /// Sets one cell of the active lattice between steps: the counters and the memory follow,
    /// the step count and the history lists do not. False outside the lattice or for no state.
    bool setCell(int column, int row, int state) {
        forgetSteps();
        return active().setCell(column, row, state);
    }

    /// Writes the active lattice to `path`: a plain or a memory file.
    support::Result<> save(const std::filesystem::path& path) const {
        settle();
        return activeBytes().write(path);
    }

    /// Population history: list k holds the count of state kRecorded[k] of every picture since
    /// the last restart. The lists stay the same objects for the simulation's life.
    const std::vector<double>& history(std::size_t list) const { return history_[list]; }
    void restartHistory() {
        forgetSteps();
        for (std::vector<double>& list : history_) list.clear();
    }
    /// Appends the active lattice's counts to the lists.
    void recordCounters() {
        for (std::size_t k = 0; k < kLists; ++k) history_[k].push_back(counter(A::kRecorded[k]));
    }
    /// Replaces list `list` whole.
    void setHistory(std::size_t list, std::vector<double> entries) {
        forgetSteps();
        history_[list] = std::move(entries);
    }

    // ---- Going back ----------------------------------------------------------------------
    // Back restores an earlier step from a copy of the lattice kept every few steps (a
    // keyframe) and steps again from there to the step asked for: the steps are deterministic,
    // so a step costs no copy of its own. Anything but a step (a start, an edit, a new rule or
    // medium, not the same one applied again) starts the keyframes afresh, and Back goes no
    // further back than that.

    /// Keeps copies for Back within `bytes` in all, spaced so that they reach about `steps`
    /// steps back, or none with `bytes` 0.
    void setBackLimits(std::size_t bytes, int steps) {
        backBytes_ = bytes;
        backSteps_ = std::max(steps, 1);
        forgetSteps();
    }
    /// The earliest step Back can restore; -1 when none can be (never stepped since the last
    /// change, or one copy of the lattice would not fit the limit).
    int earliestStepBack() const { return keyframes_.empty() ? -1 : keyframes_.front().step; }
    /// Bytes the copies kept for Back hold now; a packed copy holds its planes.
    std::size_t backBytes() const {
        std::size_t bytes = 0;
        for (const Keyframe& frame : keyframes_) bytes += frame.packed ? frame.packed->bytes() : keyframeBytes_;
        return bytes;
    }
    /// Steps between two copies kept for Back.
    int keyframeInterval() const { return interval_; }

    /// Restores the last copy kept at or before step `step` (at least earliestStepBack()), with
    /// the population history as it was then, and drops every later one: the lattice is then
    /// at that copy's step, which it answers, and steps from there as it did before. -1, and
    /// nothing changes, when no copy is that early.
    int restoreAtOrBefore(int step) {
        std::size_t k = keyframes_.size();
        while (k > 0 && keyframes_[k - 1].step > step) --k;
        if (k == 0) return -1;
        keyframes_.resize(k);
        const Keyframe& frame = keyframes_.back();
        latticeType_ = frame.latticeType;
        // A packed copy is the state from then on; the byte lattice catches up at the next look.
        packed_ = frame.packed;
        if (!packed_ && latticeType_ != kPlain)
            memory_ = *frame.memory;
        else if (!packed_)
            plain_ = *frame.plain;
        for (std::size_t list = 0; list < kLists; ++list) history_[list].resize(frame.historyLength);
        sinceKeyframe_ = 0;
        return frame.step;
    }

private:
    struct Keyframe {
        int step = 0;
        int latticeType = kPlain;
        std::size_t historyLength = 0;
        std::optional<Plain> plain;
        std::optional<Memory> memory;
        std::optional<Packed> packed;
    };

    // Before each step: a copy of the lattice as it stands when the last one is `interval_`
    // steps old, or when something but a step changed it; the oldest go beyond the limits.
    void keepForBack() {
        if (backBytes_ == 0) return;
        if (!keyframes_.empty() && ++sinceKeyframe_ < interval_) return;
        if (keyframes_.empty()) {
            // Copies of this lattice: as many as the bytes allow, spaced to reach backSteps_.
            keyframeBytes_ = latticeBytes();
            const std::size_t fit = backBytes_ / std::max<std::size_t>(keyframeBytes_, 1);
            if (fit == 0) return;
            const std::size_t spacing = (static_cast<std::size_t>(backSteps_) + fit - 1) / fit;
            interval_ = std::max(kMinInterval, static_cast<int>(spacing));
            // No more copies than reach backSteps_ back from between two of them.
            keep_ = std::min(fit, static_cast<std::size_t>((backSteps_ + interval_ - 1) / interval_ + 1));
        }
        // The oldest copy, once dropped, takes the new one: assigned over, its blocks are used
        // again rather than freshly allocated and faulted in.
        Keyframe frame;
        if (keyframes_.size() == keep_) {
            frame = std::move(keyframes_.front());
            keyframes_.erase(keyframes_.begin());
        }
        frame.step = times();
        frame.latticeType = latticeType_;
        frame.historyLength = history_[0].size();
        if (packed_) {
            // Kept packed, as it steps.
            frame.packed = packed_;
            frame.plain.reset();
            frame.memory.reset();
        } else if (latticeType_ != kPlain) {
            frame.packed.reset();
            if (frame.memory)
                *frame.memory = memory_;
            else
                frame.memory = memory_;
            frame.plain.reset();
        } else {
            frame.packed.reset();
            if (frame.plain)
                *frame.plain = plain_;
            else
                frame.plain = plain_;
            frame.memory.reset();
        }
        keyframes_.push_back(std::move(frame));
        sinceKeyframe_ = 0;
    }

    // What a step reads besides the cells (and with memory, its history and step count): which
    // lattice steps, its rule, and the memory's depth and choice.
    auto medium() const {
        const bool memory = latticeType_ != kPlain;
        return std::tuple(latticeType_, A::ruleOf(activeBytes()), memory ? memory_.getTau() : 0,
                          memory ? memory_.functionType() : 0, memory ? memory_.choiceType() : 0,
                          memory && memory_.choiceFitsHistory(), memory ? memory_.times() : 0);
    }

    // After a switch: Back's copies go when the medium is no longer the one `before` was.
    template <class Medium>
    bool changedFrom(const Medium& before) {
        if (medium() == before) return false;
        forgetSteps();
        return true;
    }

    // Called before anything but a step changes the lattice, which then reads its bytes.
    void forgetSteps() {
        settle();
        keyframes_.clear();
        sinceKeyframe_ = 0;
    }

    Plain& activeBytes() const { return latticeType_ != kPlain ? memory_ : plain_; }

    // After a start: nothing has looked at the new cells yet, so steps made before anything does
    // (a sweep's) run packed from the first, and the byte history is never made for them.
    void unreadSince() { unreadSteps_ = kPackAfter; }

    // Packs the active lattice to step it packed; one the planes cannot hold (codes outside the
    // states, a step count below 0) keeps stepping as bytes until the next look at it.
    void pack() {
        Packed state;
        const bool packed = latticeType_ != kPlain ? automata::packWithMemory(state, memory_)
                                                   : automata::packPlain(state, plain_);
        if (packed)
            packed_ = std::move(state);
        else
            unreadSteps_ = std::numeric_limits<int>::min();
    }

    // Writes packed steps back into the active byte lattice, for a look at it. Logically const:
    // the byte lattice then shows the state the simulation already had.
    void settle() const {
        unreadSteps_ = 0;
        if (!packed_) return;
        if (latticeType_ != kPlain)
            automata::unpackWithMemory(*packed_, memory_);
        else
            automata::unpackPlain(*packed_, plain_);
        packed_.reset();
    }

    // What a copy of the active lattice holds: its grid, with memory its history too.
    std::size_t latticeBytes() const {
        const std::size_t cells = activeBytes().evolutionSpace().size();
        if (latticeType_ == kPlain) return cells;
        return cells * static_cast<std::size_t>(1 + memory_.getTau() + kStates - 1);
    }

    // A copy is about as dear as a step, so copies come no closer than this.
    static constexpr int kMinInterval = 32;

    std::vector<Keyframe> keyframes_;
    std::size_t backBytes_ = 0;
    int backSteps_ = 1;
    std::size_t keyframeBytes_ = 0;
    std::size_t keep_ = 0;
    int interval_ = kMinInterval;
    int sinceKeyframe_ = 0;

    // Sizing and the memory table draw nothing, so a seed set here reaches the cells' draws.
    static void seedBeforeDrawing(std::optional<unsigned> seed) {
        if (seed) std::srand(*seed);
    }

    CallOrder order_;
    // Mutable for settle(): while packed_ holds the state, the active byte lattice is behind it.
    mutable Plain plain_;
    mutable Memory memory_;
    mutable std::optional<Packed> packed_;
    mutable int unreadSteps_ = 0;
    int latticeType_ = kPlain;
    std::array<std::vector<double>, kLists> history_;
};

}  // namespace simulation
