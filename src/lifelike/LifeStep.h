// LifeStep: the birth/survival rule and the choice from a cell's memory, one row at a time.
#pragma once

#include "automata/Grid.h"
#include "automata/TorusStep.h"

#include <array>
#include <cstdint>

namespace lifelike {

/// The next state of a cell with the codes 0 and 1, by the count s = n + own (0..9) of living
/// cells in its 3 × 3 block, itself included: next = born[s] ^ (flip[s] & own). Indexing by
/// the block count spares taking the cell's own bit off the neighbour count. Entries 10..15
/// are 0; a row step reads them only through counts no grid gives.
struct RuleTables {
    std::array<std::uint8_t, 16> born{};  ///< born[s]: a dead cell with s living neighbours lives
    std::array<std::uint8_t, 16> flip{};  ///< flip[s]: a living cell's fate differs from born[s]
};

/// Tables for the rule whose dead cells with n living neighbours are born when born[n], and
/// whose living cells survive when survives[n] (n = 0..8).
RuleTables makeRuleTables(const std::array<int, 9>& born, const std::array<int, 9>& survives);

/// The plain rule over one row, written in place. A cell with a code other than 0 and 1 is
/// never born and never survives: it takes its code shifted right by one bit (arithmetically).
class RowRule {
public:
    explicit RowRule(const RuleTables& tables) : tables_(tables) {}

    /// Steps `cells` from `sums` and returns the row's counts of the codes 0 and 1.
    std::array<int, 2> operator()(automata::Cell* cells, const automata::RowSums& sums) const;

    /// The same step, writing the next states also over the history entries of `into` and
    /// keeping its counts, in the one pass over the row.
    std::array<int, 2> operator()(automata::Cell* cells, const automata::RowSums& sums,
                                  const automata::HistoryRow<2>& into) const;

    /// The same, also making `alongside`'s choice (as chooseFromHistory) in the pass over the
    /// row where the processor allows, so that its reads from memory overlap the rule's work.
    /// The row chosen is not `cells`, and has as many columns.
    std::array<int, 2> operator()(automata::Cell* cells, const automata::RowSums& sums,
                                  const automata::HistoryRow<2>& into, const automata::RowChoice<2>& alongside) const;

    /// Rows with codes other than 0 and 1 take a slower path.
    static constexpr bool kReadsUpperBits = true;

private:
    RuleTables tables_;
};

/// Writes into `out` the state each of `columns` cells takes from a full history of `tau`
/// entries (`history`, read from its counts and newest entries) of which counts[0][j] are
/// living (the rest count as dead). Function type 0 takes the more frequent state, 1 the less
/// frequent, and on a tie the cell takes its newest entry; type 2 takes alive for an even
/// living count, else dead; any other type takes the newest entry (`history.newest` may be `out`
/// itself, each cell read before it is written). These are the entries of
/// LatticeLifeWMemory's memory table, worked out from the count.
void chooseFromHistory(automata::Cell* out, const automata::HistoryRow<2>& history, int columns, int type, int tau);

namespace detail {

/// The rule over a row whose codes are all 0 and 1, returning its number of living cells, and
/// writing the next states also into `into` unless its entry is null. Three versions that give
/// the same cells: with AVX2 byte shuffles, which look up 32 cells' next states at once, with
/// SSSE3 ones, sixteen at once, and a portable one for processors without either
/// (automata::vectorPath chooses). No portable loop reaches the shuffles' speed here: a lookup
/// in a table chosen at run time does not vectorise without them.
int stepCleanRowPortable(automata::Cell* cells, const automata::RowSums& sums, const RuleTables& tables,
                         const automata::HistoryRow<2>& into);
int stepCleanRowShuffled(automata::Cell* cells, const automata::RowSums& sums, const RuleTables& tables,
                         const automata::HistoryRow<2>& into);
int stepCleanRowAvx2(automata::Cell* cells, const automata::RowSums& sums, const RuleTables& tables,
                     const automata::HistoryRow<2>& into);

/// The step of a clean row writing into `into` (which has an entry) and the choice of another
/// row, in three versions that give the same cells: with AVX2 in one pass over the columns,
/// with SSSE3 and portably one after the other.
int stepCleanRowChoosingPortable(automata::Cell* cells, const automata::RowSums& sums, const RuleTables& tables,
                                 const automata::HistoryRow<2>& into, const automata::RowChoice<2>& choice);
int stepCleanRowChoosingShuffled(automata::Cell* cells, const automata::RowSums& sums, const RuleTables& tables,
                                 const automata::HistoryRow<2>& into, const automata::RowChoice<2>& choice);
int stepCleanRowChoosingAvx2(automata::Cell* cells, const automata::RowSums& sums, const RuleTables& tables,
                             const automata::HistoryRow<2>& into, const automata::RowChoice<2>& choice);

/// chooseFromHistory in three versions that give the same cells: 32 cells per vector with AVX2,
/// sixteen with SSSE3, and a portable loop.
void chooseFromHistoryPortable(automata::Cell* out, const automata::HistoryRow<2>& history, int columns, int type,
                               int tau);
void chooseFromHistoryShuffled(automata::Cell* out, const automata::HistoryRow<2>& history, int columns, int type,
                               int tau);
void chooseFromHistoryAvx2(automata::Cell* out, const automata::HistoryRow<2>& history, int columns, int type,
                           int tau);

}  // namespace detail

}  // namespace lifelike
