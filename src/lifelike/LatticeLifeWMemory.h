// LatticeLifeWMemory: the Life-like automaton whose cells first take a state chosen from their
// last tau states, then follow the birth/survival rule.
#pragma once

#include "automata/BitPlanes.h"
#include "automata/MemoryLattice.h"
#include "lifelike/LatticeLife.h"

#include <array>
#include <cstdint>

namespace lifelike {

/// What a Life-like memory chooses: function type 0 the more frequent state, 1 the less
/// frequent (-1, keeping the newest state, on a tie), 2 alive when the history holds an even
/// number of living states; any other type keeps every cell's newest state.
///
/// Unlike the excitable medium's, this memory rebuilds its table at every random start and at
/// every change of depth, the current depth too, and a new function type waits for the next
/// rebuild: every caller sets the type before one.
struct Memory {
    static constexpr int kStates = 2;
    static constexpr bool kRandomStartRebuildsTable = true;
    static constexpr bool kChangeTauRebuildsFirst = true;
    static constexpr bool kTypeChangeRebuildsTable = false;

    static int tableEntry(int type, const std::array<int, 2>& counts) {
        if (type == 0 || type == 1) return automata::frequencyChoice(type == 1, counts);
        if (type == 2) return counts[1] % 2 == 0 ? 1 : 0;
        return -1;
    }

    /// The bit-sliced kernels' name for a function type's choice.
    static automata::ChoiceKind packedChoice(int type) {
        switch (type) {
        case 0: return automata::ChoiceKind::kMost;
        case 1: return automata::ChoiceKind::kLeast;
        case 2: return automata::ChoiceKind::kEven;
        default: return automata::ChoiceKind::kKeep;
        }
    }

    static void chooseRow(automata::Cell* out, const automata::HistoryRow<2>& history, int columns, int type,
                          int tau) {
        chooseFromHistory(out, history, columns, type, tau);
    }
};

/// Until a cell's history of `tau` states is full the lattice steps like a `LatticeLife` and
/// only records; afterwards every step first replaces each cell by the state its history
/// chooses (`lifelike::Memory`), then makes the plain step.
class LatticeLifeWMemory final : public automata::MemoryLattice<LatticeLife, Memory> {};

}  // namespace lifelike
