#include "lifelike/LifeStep.h"

#include "automata/ByteShuffle.h"
#include "automata/VectorLoops.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define LIFE_STEP_SSSE3 1
#include <immintrin.h>
#endif

namespace lifelike {

using automata::Cell;
using automata::HistoryRow;

namespace {

// The rule over a row that holds codes other than 0 and 1: rarely seen, as only changeSpace
// or a memory brings such codes in.
std::array<int, 2> stepMixedRow(Cell* __restrict row, const automata::RowSums& sums, const RuleTables& tables) {
    const std::uint8_t* __restrict up = sums.up;
    const std::uint8_t* __restrict mid = sums.mid;
    const std::uint8_t* __restrict down = sums.down;
    int dead = 0;
    int alive = 0;
    for (int j = 0; j < sums.columns; ++j) {
        const Cell cell = row[j];
        const auto upper = static_cast<Cell>(cell >> 1);
        const std::size_t count = static_cast<std::size_t>(up[j] + mid[j] + down[j]);
        const auto ruled = static_cast<Cell>(tables.born[count] ^ (tables.flip[count] & cell));
        const Cell next = upper != 0 ? upper : ruled;
        row[j] = next;
        dead += next == 0;
        alive += next == 1;
    }
    return {dead, alive};
}

// The choices of the function types: 0 the more frequent state, 1 the less frequent, 2 alive
// for an even living count, any other the newest state.
enum Kind { kMore, kLess, kEven };

// A tie needs as many living as dead entries, so an even depth; at an odd one no cell of the
// first two types keeps its newest state, and the vector loops leave that plane unread.
bool tiesPossible(int tau) { return tau % 2 == 0; }

using automata::prefetch;

template <bool Push>
int stepCleanRowPortableAs(Cell* __restrict row, const automata::RowSums& sums, const RuleTables& tables,
                           const HistoryRow<2>& into) {
    const std::uint8_t* __restrict up = sums.up;
    const std::uint8_t* __restrict mid = sums.mid;
    const std::uint8_t* __restrict down = sums.down;
    Cell* __restrict entry = into.entry;
    std::uint8_t* __restrict aliveCount = into.counts[0];
    int alive = 0;
    for (int j = 0; j < sums.columns; ++j) {
        const std::size_t count = static_cast<std::size_t>(up[j] + mid[j] + down[j]);
        const auto next = static_cast<std::uint8_t>(tables.born[count] ^ (tables.flip[count] & row[j]));
        row[j] = static_cast<Cell>(next);
        alive += next;
        if constexpr (Push) {
            aliveCount[j] = static_cast<std::uint8_t>(aliveCount[j] + next - (entry[j] == 1));
            entry[j] = static_cast<Cell>(next);
        }
    }
    return alive;
}

#if LIFE_STEP_SSSE3

template <bool Push>
__attribute__((target("ssse3"))) int stepCleanRowShuffledAs(Cell* row, const automata::RowSums& sums,
                                                            const RuleTables& tables, const HistoryRow<2>& into) {
    const __m128i born = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.born.data()));
    const __m128i flip = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.flip.data()));
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    // The living count gathers in byte lanes, added up into 64-bit lanes before a byte can
    // overflow.
    __m128i aliveBytes = zero;
    __m128i alive = zero;
    // Locals, not the fields of `sums`: a store into the row may alias any field, which would
    // have them read again for every vector.
    const std::uint8_t* up = sums.up;
    const std::uint8_t* mid = sums.mid;
    const std::uint8_t* down = sums.down;
    Cell* entry = into.entry;
    std::uint8_t* aliveCount = into.counts[0];
    const int columns = sums.columns;
    int j = 0;
    int room = 255;
    for (; j + 16 <= columns; j += 16) {
        auto load = [j](const void* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        auto store = [j](void* p, __m128i v) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<std::uint8_t*>(p) + j), v);
        };
        // Every code of the row is 0 or 1, so a cell is its own bit.
        const __m128i own = load(row);
        const __m128i count = _mm_add_epi8(_mm_add_epi8(load(up), load(mid)), load(down));
        const __m128i next =
            _mm_xor_si128(_mm_shuffle_epi8(born, count), _mm_and_si128(_mm_shuffle_epi8(flip, count), own));
        store(row, next);
        aliveBytes = _mm_add_epi8(aliveBytes, next);
        if constexpr (Push) {
            // The next state is its own count; an old entry's comparison is all ones (-1) where
            // it leaves one.
            if ((j & 63) == 0) prefetch(entry + j, into.ahead);
            const __m128i old = load(entry);
            store(aliveCount, _mm_add_epi8(_mm_add_epi8(load(aliveCount), next), _mm_cmpeq_epi8(old, one)));
            store(entry, next);
        }
        if (--room == 0) {
            alive = _mm_add_epi64(alive, _mm_sad_epu8(aliveBytes, zero));
            aliveBytes = zero;
            room = 255;
        }
    }
    alive = _mm_add_epi64(alive, _mm_sad_epu8(aliveBytes, zero));
    int total = _mm_cvtsi128_si32(alive) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(alive, alive));
    // The last cells of a row whose length is not a multiple of 16.
    total += stepCleanRowPortableAs<Push>(row + j, sums.from(j), tables, into.from(j));
    return total;
}

// Does nothing beside a row step.
struct NothingAlongside {
    void operator()(int) const {}
};

// The AVX2 rule over a clean row; with `Push`, also written into `into`, two vectors a turn,
// with `alongside(j)` run in the same turn over the columns j..j+63 of another row. Every turn
// of two vectors starts at a multiple of 64: the columns from columns & ~63 on get no turn.
template <bool Push, class Alongside = NothingAlongside>
__attribute__((target("avx2"))) int stepCleanRowAvx2As(Cell* row, const automata::RowSums& sums,
                                                       const RuleTables& tables, const HistoryRow<2>& into,
                                                       Alongside alongside = {}) {
    // Both halves of a 256-bit shuffle look up in their own 16 bytes, so each gets the table.
    const __m256i born =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.born.data())));
    const __m256i flip =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.flip.data())));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi8(1);
    __m256i aliveBytes = zero;
    __m256i alive = zero;
    const std::uint8_t* up = sums.up;
    const std::uint8_t* mid = sums.mid;
    const std::uint8_t* down = sums.down;
    Cell* entry = into.entry;
    std::uint8_t* aliveCount = into.counts[0];
    const int columns = sums.columns;
    auto vectorAt = [&](int at) __attribute__((target("avx2"), always_inline)) {
        auto load = [at](const void* p) __attribute__((target("avx2"))) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(static_cast<const std::uint8_t*>(p) + at));
        };
        auto store = [at](void* p, __m256i v) __attribute__((target("avx2"))) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(static_cast<std::uint8_t*>(p) + at), v);
        };
        const __m256i own = load(row);
        const __m256i count = _mm256_add_epi8(_mm256_add_epi8(load(up), load(mid)), load(down));
        const __m256i next = _mm256_xor_si256(_mm256_shuffle_epi8(born, count),
                                              _mm256_and_si256(_mm256_shuffle_epi8(flip, count), own));
        store(row, next);
        aliveBytes = _mm256_add_epi8(aliveBytes, next);
        if constexpr (Push) {
            const __m256i old = load(entry);
            store(aliveCount, _mm256_add_epi8(_mm256_add_epi8(load(aliveCount), next), _mm256_cmpeq_epi8(old, one)));
            store(entry, next);
        }
    };
    int j = 0;
    if constexpr (Push) {
        // Two vectors a turn, one line of the entries asked for ahead, the living count added
        // up after at most 254 vectors.
        const std::ptrdiff_t ahead = into.ahead;
        while (j + 32 <= columns) {
            const int chunkEnd = j + 32 * std::min(254, (columns - j) / 32);
            for (; j + 64 <= chunkEnd; j += 64) {
                prefetch(entry + j, ahead);
                alongside(j);
                vectorAt(j);
                vectorAt(j + 32);
            }
            for (; j < chunkEnd; j += 32) vectorAt(j);
            alive = _mm256_add_epi64(alive, _mm256_sad_epu8(aliveBytes, zero));
            aliveBytes = zero;
        }
    } else {
        int room = 255;
        for (; j + 32 <= columns; j += 32) {
            vectorAt(j);
            if (--room == 0) {
                alive = _mm256_add_epi64(alive, _mm256_sad_epu8(aliveBytes, zero));
                aliveBytes = zero;
                room = 255;
            }
        }
    }
    alive = _mm256_add_epi64(alive, _mm256_sad_epu8(aliveBytes, zero));
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(alive), _mm256_extracti128_si256(alive, 1));
    int total = _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves));
    // Cleared by hand: GCC 12 puts no vzeroupper before the call below nor the return here, and
    // with the upper halves of the 256-bit registers dirty every SSE instruction run after, in
    // the tail and in the rest of the program, runs several times slower on this processor.
    _mm256_zeroupper();
    // The last cells of a row whose length is not a multiple of 32: a processor with AVX2 has
    // the sixteen-cell shuffles too.
    if (j < columns) total += stepCleanRowShuffledAs<Push>(row + j, sums.from(j), tables, into.from(j));
    return total;
}

// A vector loop of a choice: the cells it wrote, from 0 on, whole vectors only.
using ChooseLoop = int (*)(Cell*, const HistoryRow<2>&, int, int);

template <int K, bool Ties>
__attribute__((target("ssse3"))) int chooseShuffledLoopOf(Cell* out, const HistoryRow<2>& from, int columns,
                                                          int tau) {
    const std::uint8_t* alive = from.counts[0];
    const Cell* newest = from.newest;
    const __m128i depth = _mm_set1_epi8(static_cast<char>(tau));
    const __m128i one = _mm_set1_epi8(1);
    const std::ptrdiff_t ahead = from.ahead;
    int j = 0;
    for (; j + 16 <= columns; j += 16) {
        auto load = [j](const void* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        if ((j & 63) == 0) {
            prefetch(out + j, ahead);
            prefetch(alive + j, ahead);
            // The newest entries are mostly the row chosen into, asked for already.
            if constexpr (Ties) {
                if (newest != out) prefetch(newest + j, ahead);
            }
        }
        const __m128i living = load(alive);
        __m128i chosen;
        if constexpr (K == kEven) {
            chosen = _mm_andnot_si128(living, one);
        } else {
            // Counts are at most 32, so twice a count still compares as a signed byte.
            const __m128i twice = _mm_add_epi8(living, living);
            chosen = _mm_and_si128(K == kMore ? _mm_cmpgt_epi8(twice, depth) : _mm_cmpgt_epi8(depth, twice), one);
            if constexpr (Ties) {
                const __m128i tie = _mm_cmpeq_epi8(twice, depth);
                chosen = _mm_or_si128(_mm_andnot_si128(tie, chosen), _mm_and_si128(tie, load(newest)));
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), chosen);
    }
    return j;
}

// The AVX2 choice over one row, 32 cells at a time.
template <int K, bool Ties>
struct Avx2Choice {
    Cell* out;
    const std::uint8_t* alive;
    const Cell* newest;
    std::ptrdiff_t ahead;
    __m256i depth;
    __m256i one;

    __attribute__((target("avx2"))) Avx2Choice(Cell* row, const HistoryRow<2>& from, int tau)
        : out(row),
          alive(from.counts[0]),
          newest(from.newest),
          ahead(from.ahead),
          depth(_mm256_set1_epi8(static_cast<char>(tau))),
          one(_mm256_set1_epi8(1)) {}

    // Columns j..j+31.
    __attribute__((target("avx2"), always_inline)) void at(int j) const {
        auto load = [j](const void* p) __attribute__((target("avx2"))) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        const __m256i living = load(alive);
        __m256i chosen;
        if constexpr (K == kEven) {
            chosen = _mm256_andnot_si256(living, one);
        } else {
            const __m256i twice = _mm256_add_epi8(living, living);
            chosen = _mm256_and_si256(K == kMore ? _mm256_cmpgt_epi8(twice, depth) : _mm256_cmpgt_epi8(depth, twice),
                                      one);
            if constexpr (Ties) chosen = _mm256_blendv_epi8(chosen, load(newest), _mm256_cmpeq_epi8(twice, depth));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), chosen);
    }

    // Columns j..j+63, with one line of each plane of the next row asked for ahead.
    __attribute__((target("avx2"), always_inline)) void operator()(int j) const {
        prefetch(out + j, ahead);
        prefetch(alive + j, ahead);
        // The newest entries are mostly the row chosen into, asked for already.
        if constexpr (Ties) {
            if (newest != out) prefetch(newest + j, ahead);
        }
        at(j);
        at(j + 32);
    }
};

template <int K, bool Ties>
__attribute__((target("avx2"))) int chooseAvx2LoopOf(Cell* out, const HistoryRow<2>& from, int columns, int tau) {
    return automata::chooseWholeVectorsAvx2(Avx2Choice<K, Ties>(out, from, tau), columns);
}

// The AVX2 rule over a clean row written into `into`, with the choice of another row in the
// same turns; the columns of the choice that get no turn are chosen after.
template <int K, bool Ties>
__attribute__((target("avx2"))) int stepCleanRowChoosingAvx2Of(Cell* row, const automata::RowSums& sums,
                                                               const RuleTables& tables, const HistoryRow<2>& into,
                                                               const automata::RowChoice<2>& choice) {
    const int alive =
        stepCleanRowAvx2As<true>(row, sums, tables, into, Avx2Choice<K, Ties>(choice.out, choice.from, choice.tau));
    const int rest = sums.columns & ~63;
    if (rest < sums.columns)
        detail::chooseFromHistoryAvx2(choice.out + rest, choice.from.from(rest), sums.columns - rest, choice.type,
                                      choice.tau);
    return alive;
}

// The same for a type that keeps the newest entries: nothing to choose when the grid holds
// them, a copy otherwise.
int stepCleanRowKeepingAvx2(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                            const HistoryRow<2>& into, const automata::RowChoice<2>& choice) {
    detail::chooseFromHistoryPortable(choice.out, choice.from, sums.columns, choice.type, choice.tau);
    return stepCleanRowAvx2As<true>(row, sums, tables, into);
}

using StepChoosing = int (*)(Cell*, const automata::RowSums&, const RuleTables&, const HistoryRow<2>&,
                             const automata::RowChoice<2>&);

StepChoosing stepChoosingAvx2(int type, int tau) {
    const bool ties = tiesPossible(tau);
    switch (type) {
    case kMore: return ties ? stepCleanRowChoosingAvx2Of<kMore, true> : stepCleanRowChoosingAvx2Of<kMore, false>;
    case kLess: return ties ? stepCleanRowChoosingAvx2Of<kLess, true> : stepCleanRowChoosingAvx2Of<kLess, false>;
    case kEven: return stepCleanRowChoosingAvx2Of<kEven, false>;
    default: return stepCleanRowKeepingAvx2;
    }
}

// The loop of a function type and depth; none for a type that copies the newest entries.
int noLoop(Cell*, const HistoryRow<2>&, int, int) { return 0; }

template <template <int, bool> class Loops>
ChooseLoop loopFor(int type, int tau) {
    const bool ties = tiesPossible(tau);
    switch (type) {
    case kMore: return ties ? Loops<kMore, true>::run : Loops<kMore, false>::run;
    case kLess: return ties ? Loops<kLess, true>::run : Loops<kLess, false>::run;
    case kEven: return Loops<kEven, false>::run;
    default: return noLoop;
    }
}

template <int K, bool Ties>
struct ShuffledLoop {
    static constexpr ChooseLoop run = chooseShuffledLoopOf<K, Ties>;
};
template <int K, bool Ties>
struct Avx2Loop {
    static constexpr ChooseLoop run = chooseAvx2LoopOf<K, Ties>;
};

ChooseLoop chooseShuffledLoop(int type, int tau) { return loopFor<ShuffledLoop>(type, tau); }
ChooseLoop chooseAvx2Loop(int type, int tau) { return loopFor<Avx2Loop>(type, tau); }

#endif

}  // namespace

RuleTables makeRuleTables(const std::array<int, 9>& born, const std::array<int, 9>& survives) {
    // A dead cell's block count is its neighbour count; a living cell's is one more.
    std::array<std::uint8_t, 16> lives{};
    RuleTables tables;
    for (std::size_t n = 0; n < 9; ++n) {
        tables.born[n] = born[n] != 0;
        lives[n + 1] = survives[n] != 0;
    }
    for (std::size_t s = 0; s < 16; ++s) tables.flip[s] = tables.born[s] ^ lives[s];
    return tables;
}

std::array<int, 2> RowRule::operator()(Cell* cells, const automata::RowSums& sums) const {
    return (*this)(cells, sums, {});
}

std::array<int, 2> RowRule::operator()(Cell* cells, const automata::RowSums& sums, const HistoryRow<2>& into) const {
    if (sums.midUpperBits != 0) {
        const std::array<int, 2> counts = stepMixedRow(cells, sums, tables_);
        if (into.entry) automata::pushRow<2>(cells, into, static_cast<std::size_t>(sums.columns));
        return counts;
    }
    int alive = 0;
    switch (automata::vectorPath()) {
    case automata::VectorPath::kAvx2: alive = detail::stepCleanRowAvx2(cells, sums, tables_, into); break;
    case automata::VectorPath::kSsse3: alive = detail::stepCleanRowShuffled(cells, sums, tables_, into); break;
    case automata::VectorPath::kPortable: alive = detail::stepCleanRowPortable(cells, sums, tables_, into); break;
    }
    return {sums.columns - alive, alive};
}

std::array<int, 2> RowRule::operator()(Cell* cells, const automata::RowSums& sums, const HistoryRow<2>& into,
                                       const automata::RowChoice<2>& alongside) const {
    if (sums.midUpperBits != 0) {
        chooseFromHistory(alongside.out, alongside.from, sums.columns, alongside.type, alongside.tau);
        return (*this)(cells, sums, into);
    }
    int alive = 0;
    switch (automata::vectorPath()) {
    case automata::VectorPath::kAvx2:
        alive = detail::stepCleanRowChoosingAvx2(cells, sums, tables_, into, alongside);
        break;
    case automata::VectorPath::kSsse3:
        alive = detail::stepCleanRowChoosingShuffled(cells, sums, tables_, into, alongside);
        break;
    case automata::VectorPath::kPortable:
        alive = detail::stepCleanRowChoosingPortable(cells, sums, tables_, into, alongside);
        break;
    }
    return {sums.columns - alive, alive};
}

void chooseFromHistory(Cell* out, const HistoryRow<2>& history, int columns, int type, int tau) {
    switch (automata::vectorPath()) {
    case automata::VectorPath::kAvx2: return detail::chooseFromHistoryAvx2(out, history, columns, type, tau);
    case automata::VectorPath::kSsse3: return detail::chooseFromHistoryShuffled(out, history, columns, type, tau);
    case automata::VectorPath::kPortable: break;
    }
    detail::chooseFromHistoryPortable(out, history, columns, type, tau);
}

namespace detail {

void chooseFromHistoryPortable(Cell* out, const HistoryRow<2>& history, int columns, int type, int tau) {
    // `out` may be `newest` itself: the grid row a step rewrites when it holds the newest entries.
    const std::uint8_t* __restrict alive = history.counts[0];
    const Cell* newest = history.newest;
    // Counts are at most 32, so twice a count still fits a signed byte.
    const auto depth = static_cast<std::int8_t>(tau);
    // The newest entry is read whether needed or not: a load under a condition keeps the
    // loops from vectorising.
    switch (type) {
    case kMore:
        for (int j = 0; j < columns; ++j) {
            const auto twice = static_cast<std::int8_t>(2 * alive[j]);
            const Cell kept = newest[j];
            out[j] = twice == depth ? kept : static_cast<Cell>(twice > depth);
        }
        break;
    case kLess:
        for (int j = 0; j < columns; ++j) {
            const auto twice = static_cast<std::int8_t>(2 * alive[j]);
            const Cell kept = newest[j];
            out[j] = twice == depth ? kept : static_cast<Cell>(twice < depth);
        }
        break;
    case kEven:
        for (int j = 0; j < columns; ++j) out[j] = static_cast<Cell>((alive[j] & 1) == 0);
        break;
    default:
        if (out != newest) std::memcpy(out, newest, static_cast<std::size_t>(columns));
        break;
    }
}

int stepCleanRowChoosingPortable(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                                 const HistoryRow<2>& into, const automata::RowChoice<2>& choice) {
    chooseFromHistoryPortable(choice.out, choice.from, sums.columns, choice.type, choice.tau);
    return stepCleanRowPortable(row, sums, tables, into);
}

int stepCleanRowPortable(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                         const HistoryRow<2>& into) {
    return into.entry ? stepCleanRowPortableAs<true>(row, sums, tables, into)
                      : stepCleanRowPortableAs<false>(row, sums, tables, into);
}

#if LIFE_STEP_SSSE3

int stepCleanRowShuffled(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                         const HistoryRow<2>& into) {
    return into.entry ? stepCleanRowShuffledAs<true>(row, sums, tables, into)
                      : stepCleanRowShuffledAs<false>(row, sums, tables, into);
}

int stepCleanRowAvx2(Cell* row, const automata::RowSums& sums, const RuleTables& tables, const HistoryRow<2>& into) {
    return into.entry ? stepCleanRowAvx2As<true>(row, sums, tables, into)
                      : stepCleanRowAvx2As<false>(row, sums, tables, into);
}

int stepCleanRowChoosingShuffled(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                                 const HistoryRow<2>& into, const automata::RowChoice<2>& choice) {
    chooseFromHistoryShuffled(choice.out, choice.from, sums.columns, choice.type, choice.tau);
    return stepCleanRowShuffled(row, sums, tables, into);
}

int stepCleanRowChoosingAvx2(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                             const HistoryRow<2>& into, const automata::RowChoice<2>& choice) {
    assert(into.entry && "a step that chooses writes into a history");
    return stepChoosingAvx2(choice.type, choice.tau)(row, sums, tables, into, choice);
}

void chooseFromHistoryShuffled(Cell* out, const HistoryRow<2>& history, int columns, int type, int tau) {
    const int j = chooseShuffledLoop(type, tau)(out, history, columns, tau);
    chooseFromHistoryPortable(out + j, history.from(j), columns - j, type, tau);
}

void chooseFromHistoryAvx2(Cell* out, const HistoryRow<2>& history, int columns, int type, int tau) {
    const int j = chooseAvx2Loop(type, tau)(out, history, columns, tau);
    if (j < columns) chooseFromHistoryShuffled(out + j, history.from(j), columns - j, type, tau);
}

#else

int stepCleanRowShuffled(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                         const HistoryRow<2>& into) {
    return stepCleanRowPortable(row, sums, tables, into);
}

int stepCleanRowAvx2(Cell* row, const automata::RowSums& sums, const RuleTables& tables, const HistoryRow<2>& into) {
    return stepCleanRowPortable(row, sums, tables, into);
}

int stepCleanRowChoosingShuffled(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                                 const HistoryRow<2>& into, const automata::RowChoice<2>& choice) {
    return stepCleanRowChoosingPortable(row, sums, tables, into, choice);
}

int stepCleanRowChoosingAvx2(Cell* row, const automata::RowSums& sums, const RuleTables& tables,
                             const HistoryRow<2>& into, const automata::RowChoice<2>& choice) {
    return stepCleanRowChoosingPortable(row, sums, tables, into, choice);
}

void chooseFromHistoryShuffled(Cell* out, const HistoryRow<2>& history, int columns, int type, int tau) {
    chooseFromHistoryPortable(out, history, columns, type, tau);
}

void chooseFromHistoryAvx2(Cell* out, const HistoryRow<2>& history, int columns, int type, int tau) {
    chooseFromHistoryPortable(out, history, columns, type, tau);
}

#endif

}  // namespace detail

}  // namespace lifelike
