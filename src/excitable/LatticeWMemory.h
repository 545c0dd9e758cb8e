// LatticeWMemory: the excitable medium whose cells first take a state chosen from their last
// tau states, then follow the excitable rule.
#pragma once

#include "automata/BitPlanes.h"
#include "automata/MemoryLattice.h"
#include "excitable/Lattice.h"

#include <array>
#include <cstdint>

namespace excitable {

/// What the excitable medium's memory chooses: function type 0 the most frequent state, 1 the
/// least frequent (ties to the lower state; -1, keeping the newest state, when all three are
/// equally frequent); any other type rest unless all three are equally frequent. A new type
/// rebuilds an existing table at once.
struct Memory {
    static constexpr int kStates = 3;
    static constexpr bool kRandomStartRebuildsTable = false;
    static constexpr bool kChangeTauRebuildsFirst = false;
    static constexpr bool kTypeChangeRebuildsTable = true;

    static int tableEntry(int type, const std::array<int, 3>& counts) {
        if (type == 0 || type == 1) return automata::frequencyChoice(type == 1, counts);
        return counts[0] == counts[1] && counts[1] == counts[2] ? -1 : 0;
    }

    /// The bit-sliced kernels' name for a function type's choice.
    static automata::ChoiceKind packedChoice(int type) {
        return type == 0 ? automata::ChoiceKind::kMost : type == 1 ? automata::ChoiceKind::kLeast : automata::ChoiceKind::kRest;
    }

    static void chooseRow(automata::Cell* out, const automata::HistoryRow<3>& history, int columns, int type,
                          int tau) {
        chooseFromHistory(out, history, columns, type, tau);
    }
};

/// Until a cell's history of `tau` states is full the lattice steps like a `Lattice` and only
/// records; afterwards every step first replaces each cell by the state its history chooses
/// (`excitable::Memory`), then makes the plain step.
class LatticeWMemory final : public automata::MemoryLattice<Lattice, Memory> {};

}  // namespace excitable
