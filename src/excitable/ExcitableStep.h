// ExcitableStep: the excitable rule and the choice from a cell's memory, one row at a time.
#pragma once

#include "automata/Grid.h"
#include "automata/TorusStep.h"

#include <array>
#include <cstdint>

namespace excitable {

/// The plain rule over one row, written in place: a resting cell (0) whose count n of
/// neighbours with an odd code satisfies theta1 <= n <= theta2 is excited (1), an excited cell
/// becomes refractory (2), and every other code rests.
class RowRule {
public:
    RowRule(int theta1, int theta2);

    /// Steps `cells` from `sums` and returns the row's counts of rest, excited and refractory.
    std::array<int, 3> operator()(automata::Cell* cells, const automata::RowSums& sums) const;

    /// The same step, writing the next states also over the history entries of `into` and
    /// keeping its counts, in the one pass over the row.
    std::array<int, 3> operator()(automata::Cell* cells, const automata::RowSums& sums,
                                  const automata::HistoryRow<3>& into) const;

    /// The same, also making `alongside`'s choice (as chooseFromHistory) in the pass over the
    /// row where the processor allows, so that its reads from memory overlap the rule's work.
    /// The row chosen is not `cells`, and has as many columns.
    std::array<int, 3> operator()(automata::Cell* cells, const automata::RowSums& sums,
                                  const automata::HistoryRow<3>& into, const automata::RowChoice<3>& alongside) const;

    /// Every code but 0 and 1 rests, whatever its upper bits.
    static constexpr bool kReadsUpperBits = false;

private:
    // A resting cell has no bit of its own in the sums, so its count is up + mid + down, which
    // fires when above < count < below. Counts run 0..8, so the thresholds are clamped to one
    // past that range on either side, which keeps the comparisons in bytes.
    std::int8_t above_;
    std::int8_t below_;
};

/// Writes into `out` the state each of `columns` cells takes from a full history of `tau`
/// entries (`history`, read from its counts and newest entries): counts[0][j] excited and
/// counts[1][j] refractory states (or both in counts[0][j] when `history.packed`), the rest
/// counting as rest. Function type 0 takes the most
/// frequent state, 1 the least frequent, ties going to the lower state; any other type takes
/// rest. When all three counts are equal the cell takes its newest entry instead (`history.newest`
/// may be `out` itself, each cell read before it is written). These are the
/// entries of LatticeWMemory's memory table, worked out from the counts rather than looked up,
/// so that the loop runs in vectors.
void chooseFromHistory(automata::Cell* out, const automata::HistoryRow<3>& history, int columns, int type, int tau);

namespace detail {

/// The rule over a row, firing when above < count < below, returning the counts of rest,
/// excited and refractory, and writing the next states also into `into` unless its entry is
/// null. Three versions that give the same cells: with AVX2 byte shuffles, which look up 32
/// cells' firing at once, with SSSE3 ones, sixteen at once, and a portable one the compiler
/// vectorises, for processors without either (automata::vectorPath chooses).
std::array<int, 3> stepRowPortable(automata::Cell* cells, const automata::RowSums& sums, std::int8_t above,
                                   std::int8_t below, const automata::HistoryRow<3>& into);
std::array<int, 3> stepRowShuffled(automata::Cell* cells, const automata::RowSums& sums, std::int8_t above,
                                   std::int8_t below, const automata::HistoryRow<3>& into);
std::array<int, 3> stepRowAvx2(automata::Cell* cells, const automata::RowSums& sums, std::int8_t above,
                               std::int8_t below, const automata::HistoryRow<3>& into);

/// The step writing into `into` (which has an entry) and the choice of another row, in three
/// versions that give the same cells: with AVX2 in one pass over the columns, with SSSE3 and
/// portably one after the other.
std::array<int, 3> stepRowChoosingPortable(automata::Cell* cells, const automata::RowSums& sums, std::int8_t above,
                                           std::int8_t below, const automata::HistoryRow<3>& into,
                                           const automata::RowChoice<3>& choice);
std::array<int, 3> stepRowChoosingShuffled(automata::Cell* cells, const automata::RowSums& sums, std::int8_t above,
                                           std::int8_t below, const automata::HistoryRow<3>& into,
                                           const automata::RowChoice<3>& choice);
std::array<int, 3> stepRowChoosingAvx2(automata::Cell* cells, const automata::RowSums& sums, std::int8_t above,
                                       std::int8_t below, const automata::HistoryRow<3>& into,
                                       const automata::RowChoice<3>& choice);

/// chooseFromHistory in three versions that give the same cells: 32 cells per vector with AVX2,
/// sixteen with SSSE3, and a portable loop.
void chooseFromHistoryPortable(automata::Cell* out, const automata::HistoryRow<3>& history, int columns, int type,
                               int tau);
void chooseFromHistoryShuffled(automata::Cell* out, const automata::HistoryRow<3>& history, int columns, int type,
                               int tau);
void chooseFromHistoryAvx2(automata::Cell* out, const automata::HistoryRow<3>& history, int columns, int type,
                           int tau);

}  // namespace detail

}  // namespace excitable
