// PackedLattice: a lattice and its memory one bit per cell and state, stepped by the bit-sliced
// kernels; the same steps as the byte lattices, for long runs that nobody looks at.
#pragma once

#include "automata/BitPlanes.h"
#include "automata/Grid.h"
#include "automata/MemoryHistory.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace automata {

/// The state of a lattice with `States` (2 or 3) states, and of its history when it has one, as
/// bit planes: a plane per state 1..States-1 (living; excited and refractory). A step gives the
/// cells, counters, step count and history the byte lattice's step gives from the same state,
/// so a caller may pack a lattice, step it here as long as nothing reads it, and unpack it.
///
/// Layout: a plain lattice keeps two sets of grid planes and steps from one into the other. A
/// lattice with memory keeps one set, which the choice writes; the step then writes its cells
/// straight into the history entry they replace, which is the grid from then on. The history is
/// tau entries of planes used as a ring, and each plane has countBitsFor(tau) count planes, the
/// bits of how many entries of each cell hold that state: at most (tau + 8) / 8 bytes per cell
/// and plane in all for rows of a multiple of 512 columns (a narrower row is padded to 512).
template <int States>
class PackedLattice {
public:
    static_assert(States == 2 || States == 3, "packed planes for two and three states");
    static constexpr int kPlanes = States - 1;

    /// Packs a lattice without memory: its cells, counters and step count, stepped by `tables`.
    /// False, the packed lattice then of no use, when a cell holds a code the planes cannot.
    bool packPlain(const Grid& grid, const std::array<int, States>& counters, int times, const BlockTables& tables) {
        shapeFor(grid, tables, counters, times);
        tau_ = 0;
        for (auto& set : grids_) allocate(set, shape_.guardedWords());
        current_ = 0;
        history_ = {};
        counts_ = {};
        scratch_ = {};
        return writeGrid(grids_[0], grid);
    }

    /// Packs a lattice with memory: its cells, counters, step count (at least 0) and `history`,
    /// chosen from as `kind` says. The grid and the history must have one shape. False, as
    /// packPlain, for a code the planes cannot hold.
    bool packMemory(const Grid& grid, const std::array<int, States>& counters, int times, const BlockTables& tables,
                    const MemoryHistory<States>& history, ChoiceKind kind) {
        assert(times >= 0 && history.tau() >= 1 && "a history to step");
        shapeFor(grid, tables, counters, times);
        tau_ = history.tau();
        kind_ = kind;
        bits_ = countBitsFor(tau_);
        allocate(grids_[0], shape_.guardedWords());
        grids_[1] = {};
        if (!writeGrid(grids_[0], grid)) return false;
        current_ = 0;
        gridSlot_ = -1;
        start_ = 0;
        const std::size_t plane = shape_.planeWords();
        history_.assign(static_cast<std::size_t>(tau_) * kPlanes * plane, 0);
        counts_.assign(static_cast<std::size_t>(kPlanes) * static_cast<std::size_t>(bits_) * plane, 0);
        scratch_.assign(6 * static_cast<std::size_t>(shape_.words), 0);
        // A history holding its first entry alone is read without making its byte planes.
        const int entries = history.holdsFirstEntryOnly() ? 1 : tau_;
        const PackedPath path = packedPath();
        for (int entry = 0; entry < entries; ++entry) {
            const Grid& layer = history.holdsFirstEntryOnly() ? history.firstEntry() : history.layer(entry);
            for (int k = 0; k < kPlanes; ++k) {
                Word* slot = slotPlane(entry, k);
                for (int r = 0; r < shape_.rows; ++r)
                    if (!packBits(path, layer[r], shape_.columns, States, k, slot + static_cast<std::size_t>(r) * shape_.words))
                        return false;
                addToCounts(slot, k);
            }
        }
        return true;
    }

    bool hasMemory() const { return tau_ > 0; }
    int tau() const { return tau_; }
    int times() const { return times_; }
    int counter(int state) const { return counters_[static_cast<std::size_t>(state)]; }
    const std::array<int, States>& counters() const { return counters_; }
    const PlaneShape& shape() const { return shape_; }

    /// One step, as the byte lattice's evolution() makes it.
    void step() {
        const PackedPath path = packedPath();
        std::array<std::int64_t, 2> population{};
        if (tau_ == 0) {
            StepPlanes planes = stepFrom(grids_[current_]);
            for (int k = 0; k < kPlanes; ++k) planes.out[k] = rowZero(grids_[1 - current_], k);
            planes.outStride = shape_.guardedStride();
            population = packedStep(path, States, shape_, planes, tables_);
            current_ = 1 - current_;
        } else {
            if (times_ < tau_ - 1) {
                // Still filling: a plain step, recorded as entry times + 1.
                if (gridSlot_ >= 0) copySlotToGrid(gridSlot_);
                const int target = physical(times_ + 1);
                population = packedStep(path, States, shape_, intoSlot(stepFrom(grids_[0]), target), tables_);
                gridSlot_ = target;
            } else {
                ChoicePlanes choice;
                for (int k = 0; k < kPlanes; ++k) {
                    choice.counts[k] = countPlane(k);
                    choice.newest[k] = slotPlane(tau_ - 1, k);
                    choice.out[k] = rowZero(grids_[0], k);
                }
                choice.countPlane = shape_.planeWords();
                choice.countBits = bits_;
                choice.outStride = shape_.guardedStride();
                choice.tailMask = tailMask_.data();
                StepPlanes planes;
                for (int k = 0; k < kPlanes; ++k) planes.in[k] = rowZero(grids_[0], k);
                planes.inStride = shape_.guardedStride();
                planes.tailMask = tailMask_.data();
                planes.scratch = scratch_.data();
                // The oldest entry leaves; its slot takes the new states.
                const int target = start_;
                population = packedStepChoosing(path, States, kind_, tau_, shape_, choice, intoSlot(planes, target),
                                                tables_);
                gridSlot_ = target;
                start_ = (start_ + 1) % tau_;
            }
        }
        const auto cells = static_cast<std::int64_t>(shape_.columns) * shape_.rows;
        std::int64_t rest = cells;
        for (int k = 0; k < kPlanes; ++k) {
            counters_[static_cast<std::size_t>(k + 1)] = static_cast<int>(population[static_cast<std::size_t>(k)]);
            rest -= population[static_cast<std::size_t>(k)];
        }
        counters_[0] = static_cast<int>(rest);
        ++times_;
    }

    /// Writes the cells into `grid`, shaped as the lattice packed.
    void unpackGrid(Grid& grid) const {
        assert(grid.columns() == shape_.columns && grid.rows() == shape_.rows);
        std::array<const Word*, 2> planes{};
        std::ptrdiff_t stride = shape_.guardedStride();
        for (int k = 0; k < kPlanes; ++k) planes[k] = rowZero(grids_[current_], k);
        if (tau_ > 0 && gridSlot_ >= 0) {
            for (int k = 0; k < kPlanes; ++k) planes[k] = history_.data() + slotOffset(gridSlot_, k);
            stride = shape_.words;
        }
        const PackedPath path = packedPath();
        for (int r = 0; r < shape_.rows; ++r) {
            std::array<const Word*, 2> row{};
            for (int k = 0; k < kPlanes; ++k) row[k] = planes[k] + r * stride;
            unpackBits(path, row.data(), kPlanes, shape_.columns, grid[r]);
        }
    }

    /// Writes logical entry `entry` (0 the oldest) of the history into `layer`.
    void unpackEntry(int entry, Grid& layer) const {
        std::array<const Word*, 2> planes{};
        for (int k = 0; k < kPlanes; ++k) planes[k] = slotPlane(entry, k);
        const PackedPath path = packedPath();
        for (int r = 0; r < shape_.rows; ++r) {
            std::array<const Word*, 2> row{};
            for (int k = 0; k < kPlanes; ++k) row[k] = planes[k] + static_cast<std::size_t>(r) * shape_.words;
            unpackBits(path, row.data(), kPlanes, shape_.columns, layer[r]);
        }
    }

    /// Writes into `counts` how many entries of each cell of row `row` hold state k + 1.
    void unpackCounts(int k, int row, std::uint8_t* counts) const {
        std::array<const Word*, 6> planes{};
        const std::size_t plane = shape_.planeWords();
        const Word* first = counts_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(bits_) * plane +
                            static_cast<std::size_t>(row) * shape_.words;
        for (int b = 0; b < bits_; ++b) planes[static_cast<std::size_t>(b)] = first + static_cast<std::size_t>(b) * plane;
        unpackWeighted(planes.data(), bits_, shape_.columns, counts);
    }

    /// Bytes the planes hold.
    std::size_t bytes() const {
        std::size_t words = tailMask_.size() + history_.size() + counts_.size() + scratch_.size();
        for (const auto& set : grids_) words += set.size();
        return words * sizeof(Word);
    }

private:
    using Planes = LineVector<Word>;

    void shapeFor(const Grid& grid, const BlockTables& tables, const std::array<int, States>& counters, int times) {
        shape_ = PlaneShape::of(grid.columns(), grid.rows());
        tables_ = tables;
        counters_ = counters;
        times_ = times;
        tailMask_.assign(static_cast<std::size_t>(shape_.words), 0);
        for (int c = 0; c < shape_.columns; ++c)
            tailMask_[static_cast<std::size_t>(c / kWordBits)] |= Word{1} << (c % kWordBits);
    }

    // A set of grid planes, one after the other.
    void allocate(Planes& set, std::size_t planeWords) { set.assign(planeWords * kPlanes, 0); }

    Word* rowZero(Planes& set, int k) {
        return set.data() + static_cast<std::size_t>(k) * shape_.guardedWords() + kRowWordMultiple;
    }
    const Word* rowZero(const Planes& set, int k) const {
        return set.data() + static_cast<std::size_t>(k) * shape_.guardedWords() + kRowWordMultiple;
    }

    int physical(int entry) const { return (start_ + entry) % tau_; }
    std::size_t slotOffset(int slot, int k) const {
        return (static_cast<std::size_t>(slot) * kPlanes + static_cast<std::size_t>(k)) * shape_.planeWords();
    }
    Word* slotPlane(int entry, int k) { return history_.data() + slotOffset(physical(entry), k); }
    const Word* slotPlane(int entry, int k) const { return history_.data() + slotOffset(physical(entry), k); }
    Word* countPlane(int k) {
        return counts_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(bits_) * shape_.planeWords();
    }

    // The planes the step reads: the set's, with the wrapped-around bits of plane 0 put in.
    StepPlanes stepFrom(Planes& set) {
        setGuards(rowZero(set, 0));
        StepPlanes planes;
        for (int k = 0; k < kPlanes; ++k) planes.in[k] = rowZero(set, k);
        planes.inStride = shape_.guardedStride();
        planes.tailMask = tailMask_.data();
        return planes;
    }

    void setGuards(Word* plane) {
        for (int r = 0; r < shape_.rows; ++r) guardRow(plane + r * shape_.guardedStride(), shape_.columns);
    }

    // `planes` writing into history slot `slot`, keeping the counts.
    StepPlanes intoSlot(StepPlanes planes, int slot) {
        for (int k = 0; k < kPlanes; ++k) {
            planes.out[k] = history_.data() + slotOffset(slot, k);
            planes.counts[k] = countPlane(k);
        }
        planes.outStride = shape_.words;
        planes.countPlane = shape_.planeWords();
        planes.countBits = bits_;
        return planes;
    }

    bool writeGrid(Planes& set, const Grid& grid) {
        const PackedPath path = packedPath();
        for (int k = 0; k < kPlanes; ++k) {
            Word* plane = rowZero(set, k);
            for (int r = 0; r < shape_.rows; ++r)
                if (!packBits(path, grid[r], shape_.columns, States, k, plane + r * shape_.guardedStride())) return false;
        }
        return true;
    }

    void copySlotToGrid(int slot) {
        for (int k = 0; k < kPlanes; ++k) {
            const Word* from = history_.data() + slotOffset(slot, k);
            Word* to = rowZero(grids_[0], k);
            for (int r = 0; r < shape_.rows; ++r)
                std::memcpy(to + r * shape_.guardedStride(), from + static_cast<std::size_t>(r) * shape_.words,
                            static_cast<std::size_t>(shape_.words) * sizeof(Word));
        }
    }

    // Adds the plane's bits to the counts of state k + 1.
    void addToCounts(const Word* plane, int k) {
        Word* count = countPlane(k);
        const std::size_t words = shape_.planeWords();
        for (std::size_t i = 0; i < words; ++i) {
            Word carry = plane[i];
            for (int b = 0; b < bits_ && carry; ++b) {
                Word& bit = count[static_cast<std::size_t>(b) * words + i];
                const Word next = bit & carry;
                bit ^= carry;
                carry = next;
            }
        }
    }

    PlaneShape shape_;
    BlockTables tables_;
    std::array<int, States> counters_{};
    int times_ = 0;
    Planes tailMask_;
    std::array<Planes, 2> grids_;
    int current_ = 0;
    // With memory: the depth, the choice, the ring and its counts; the slot that holds the
    // grid after a step (-1 while it is still in grids_[0]).
    int tau_ = 0;
    ChoiceKind kind_ = ChoiceKind::kMost;
    int bits_ = 0;
    int start_ = 0;
    int gridSlot_ = -1;
    Planes history_;
    Planes counts_;
    Planes scratch_;
};

/// Packs `lattice` (a plain lattice, automata::TorusLattice) into `packed`; false, `packed` then
/// of no use, when the lattice has no cells or holds codes the planes cannot.
template <class Lattice>
bool packPlain(PackedLattice<Lattice::kStates>& packed, const Lattice& lattice) {
    const Grid& grid = lattice.evolutionSpace();
    return grid.size() > 0 && packed.packPlain(grid, lattice.counters(), lattice.times(), lattice.blockTables());
}

/// Packs `lattice` (an automata::MemoryLattice) with its history; false, as packPlain, when the
/// byte step would not choose from that history as the kernels do (no cells, no table for its
/// depth, a step count below 0) or a code does not fit the planes.
template <class Lattice>
bool packWithMemory(PackedLattice<Lattice::kStates>& packed, const Lattice& lattice) {
    const Grid& grid = lattice.evolutionSpace();
    if (grid.size() == 0 || !lattice.choiceFitsHistory() || lattice.times() < 0) return false;
    const auto& history = lattice.history();
    const Grid& first = history.holdsFirstEntryOnly() ? history.firstEntry() : history.layer(0);
    return first.sameShape(grid) && packed.packMemory(grid, lattice.counters(), lattice.times(), lattice.blockTables(),
                                                      history, lattice.packedChoice());
}

/// Writes what `packed` stepped back into `lattice`, the plain lattice it was packed from.
template <class Lattice>
void unpackPlain(const PackedLattice<Lattice::kStates>& packed, Lattice& lattice) {
    lattice.takeSteps(packed.counters(), packed.times(), [&](Grid& grid) { packed.unpackGrid(grid); });
}

/// The same for a lattice with memory, its history included.
template <class Lattice>
void unpackWithMemory(const PackedLattice<Lattice::kStates>& packed, Lattice& lattice) {
    lattice.takeSteps(
        packed.counters(), packed.times(), [&](Grid& grid) { packed.unpackGrid(grid); },
        [&](int entry, Grid& layer) { packed.unpackEntry(entry, layer); },
        [&](int k, int row, std::uint8_t* counts) { packed.unpackCounts(k, row, counts); });
}

}  // namespace automata
