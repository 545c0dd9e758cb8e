// RepeatDetector: where a run ends up: the first step of the cycle its whole state enters and
// the cycle's period, found exactly while the run steps, with a few copies of the state. Qt-free.
#pragma once

#include "simulation/Simulation.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace simulation {

/// The state after step `transient` equals the state after step `transient + period`, with
/// `period` the smallest such and `transient` the first step of that cycle. A fixed point (a
/// lattice that died out too) has period 1.
struct Repeat {
    int transient = 0;
    int period = 0;
    friend bool operator==(const Repeat&, const Repeat&) = default;
};

/// The whole state of a lattice, everything that decides its later steps: the cells and, with
/// memory, every entry of the history in its order and how far the history has filled (after a
/// random start it fills one entry a step, so no state repeats before it is full). A copy, or a
/// comparison with a live lattice.
template <class A>
class WholeState {
public:
    using Plain = typename A::Plain;
    using Memory = typename A::Memory;

    /// How far `memory`'s history is filled: the entry that holds the newest step.
    static int filled(const Memory& memory) { return memory.history().entryOfStep(memory.times()); }

    /// Copies the state of `lattice`, a Memory when `withMemory`. Keeps its blocks for the next copy.
    void take(const Plain& lattice, bool withMemory) {
        const std::span<const automata::Cell> cells = lattice.evolutionSpace().cells();
        cells_.assign(cells.begin(), cells.end());
        history_.clear();
        filled_ = 0;
        if (!withMemory) return;
        const Memory& memory = static_cast<const Memory&>(lattice);
        filled_ = filled(memory);
        for (int entry = 0; entry < memory.getTau(); ++entry) {
            const std::span<const automata::Cell> layer = memory.history().layer(entry).cells();
            history_.insert(history_.end(), layer.begin(), layer.end());
        }
    }

    /// Whether `lattice` holds the state copied last. The cells come first: they differ in almost
    /// every step that is no repeat, and a comparison stops at the first cell that differs.
    bool matches(const Plain& lattice, bool withMemory) const {
        if (cellsDiffer(lattice.evolutionSpace().cells())) return false;
        if (!withMemory) return true;
        const Memory& memory = static_cast<const Memory&>(lattice);
        if (filled(memory) != filled_ || static_cast<std::size_t>(memory.getTau()) * cells_.size() != history_.size()) return false;
        for (int entry = 0; entry < memory.getTau(); ++entry)
            if (!same(memory.history().layer(entry).cells(), history_.data() + static_cast<std::size_t>(entry) * cells_.size(), cells_.size()))
                return false;
        return true;
    }

    /// Whether two lattices of one kind hold the same state.
    template <class L>
    static bool equal(const L& a, const L& b) {
        constexpr bool withMemory = std::is_same_v<L, Memory>;
        if (a.evolutionSpace() != b.evolutionSpace()) return false;
        if constexpr (withMemory) {
            if (a.getTau() != b.getTau() || filled(a) != filled(b)) return false;
            for (int entry = 0; entry < a.getTau(); ++entry)
                if (a.history().layer(entry) != b.history().layer(entry)) return false;
        }
        return true;
    }

private:
    // Cells compared at a time.
    static constexpr std::size_t kBlock = 256;

    // Whether `cells` differ from the copy. A run changes where its activity is, and that moves
    // slowly, so the block that differed last time is compared first: a lattice that is empty
    // but for a glider then costs one block, not a scan up to the glider.
    bool cellsDiffer(std::span<const automata::Cell> cells) const {
        const std::size_t size = cells_.size();
        if (cells.size() != size) return true;
        const automata::Cell* now = cells.data();
        const automata::Cell* copy = cells_.data();
        if (hint_ < size && std::memcmp(now + hint_, copy + hint_, std::min(kBlock, size - hint_)) != 0) return true;
        for (std::size_t at = 0; at < size; at += kBlock)
            if (std::memcmp(now + at, copy + at, std::min(kBlock, size - at)) != 0) {
                hint_ = at;
                return true;
            }
        return false;
    }

    static bool same(std::span<const automata::Cell> cells, const automata::Cell* copy, std::size_t size) {
        return cells.size() == size && (size == 0 || std::memcmp(cells.data(), copy, size) == 0);
    }

    std::vector<automata::Cell> cells_;
    std::vector<automata::Cell> history_;  // the entries, oldest first, one after another
    int filled_ = 0;
    mutable std::size_t hint_ = 0;  // the first block of cells that differed last
};

/// Watches one simulation for a repeat of its whole state, told of every step.
///
/// Brent's method: one copy of the state (the tortoise) is compared with every later state, and
/// is moved up to the current one whenever the steps since it reach the next power of two. The
/// first match gives the period exactly; the step the cycle begins is then found by running two
/// copies of the state the watch began from, one a period ahead of the other, until they meet.
/// A match is always of the whole state; the cells alone only rule candidates out. So the
/// detector holds two copies of the state (the origin and the tortoise), four for the moment of
/// the second pass, whatever the number of steps, and a step costs one comparison that usually
/// stops within the block of cells that differed the step before. A cycle is reported at the
/// latest by step origin + 2·max(T − origin + 1, P) + P.
template <class A>
class RepeatDetector {
public:
    using Sim = Simulation<A>;
    using Plain = typename A::Plain;
    using Memory = typename A::Memory;

    /// Watches `sim` from its state now (its step the origin). Steps are counted as the
    /// simulation counts them.
    void watch(const Sim& sim) {
        stop();
        if (!sim.hasCells()) return;
        withMemory_ = sim.latticeType() != kPlain;
        if (withMemory_)
            memoryOrigin_ = sim.memoryLattice();
        else
            plainOrigin_ = sim.plainLattice();
        originStep_ = sim.times();
        watching_ = true;
        reseed(sim);
    }

    /// Forgets everything: nothing watched, nothing found.
    void stop() {
        watching_ = false;
        repeat_.reset();
        plainOrigin_.reset();
        memoryOrigin_.reset();
        tortoise_ = WholeState<A>();
        lastStep_ = 0;
    }

    /// After each step of the simulation watched, nothing changed but the step. A simulation
    /// at another step than the next one (gone back, or stepped without telling) is watched on
    /// from where it stands; one gone back before the origin is watched afresh.
    void observe(const Sim& sim) {
        if (!watching_ || repeat_) return;
        const int step = sim.times();
        if (step < originStep_) {
            watch(sim);
            return;
        }
        if (step != lastStep_ + 1) {
            reseed(sim);
            return;
        }
        lastStep_ = step;
        ++sinceTortoise_;
        if (tortoise_.matches(sim.active(), withMemory_) && found(sinceTortoise_, tortoiseStep_)) return;
        if (sinceTortoise_ == power_) {
            tortoise_.take(sim.active(), withMemory_);
            tortoiseStep_ = step;
            power_ *= 2;
            sinceTortoise_ = 0;
        }
    }

    bool watching() const { return watching_; }
    /// The repeat once found.
    const std::optional<Repeat>& repeat() const { return repeat_; }
    /// The last step seen.
    int lastStep() const { return lastStep_; }

private:
    void reseed(const Sim& sim) {
        tortoise_.take(sim.active(), withMemory_);
        tortoiseStep_ = lastStep_ = sim.times();
        power_ = 1;
        sinceTortoise_ = 0;
    }

    // Whether the match with the tortoise is confirmed from the origin: it always is while the
    // simulation changed only by its steps since the watch began, but a second pass that finds
    // no cycle must not run on.
    bool found(int period, int tortoiseStep) {
        const std::optional<int> transient = withMemory_ ? firstOfCycle(*memoryOrigin_, period, tortoiseStep)
                                                         : firstOfCycle(*plainOrigin_, period, tortoiseStep);
        assert(transient && "the state the period was found from is in the cycle");
        if (!transient) return false;
        repeat_ = Repeat{*transient, period};
        plainOrigin_.reset();
        memoryOrigin_.reset();
        tortoise_ = WholeState<A>();
        return true;
    }

    // The first step whose state the state `period` steps later repeats, from the origin: at
    // most `inCycle`, a step known to be in the cycle.
    template <class L>
    static std::optional<int> firstOfCycle(const L& origin, int period, int inCycle) {
        L trail = origin;
        L lead = origin;
        for (int k = 0; k < period; ++k) lead.evolution();
        while (!WholeState<A>::equal(trail, lead)) {
            if (trail.times() >= inCycle) return std::nullopt;
            trail.evolution();
            lead.evolution();
        }
        return trail.times();
    }

    bool watching_ = false;
    bool withMemory_ = false;
    std::optional<Plain> plainOrigin_;
    std::optional<Memory> memoryOrigin_;
    int originStep_ = 0;
    WholeState<A> tortoise_;
    int tortoiseStep_ = 0;
    int power_ = 1;
    int sinceTortoise_ = 0;
    int lastStep_ = 0;
    std::optional<Repeat> repeat_;
};

}  // namespace simulation
