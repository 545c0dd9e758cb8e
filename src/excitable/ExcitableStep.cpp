#include "excitable/ExcitableStep.h"

#include "automata/ByteShuffle.h"
#include "automata/VectorLoops.h"

#include <algorithm>
#include <cassert>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define EXCITABLE_STEP_SSSE3 1
#include <immintrin.h>
#endif

namespace excitable {

using automata::Cell;
using automata::HistoryRow;

namespace {

// Counts are gathered in byte lanes, which a chunk this long cannot overflow.
constexpr int kChunk = 240;
// The same for the AVX2 step, in vectors of 32 cells; even, as the step with memory takes
// vectors two at a time.
constexpr int kChunkVectors = 254;

using automata::packedCountOf;

// `out` may be `newest` itself: the grid row a step rewrites when it holds the newest entries.
// With `Packed`, `excited` is the packed plane and `refractory` unused.
template <bool Packed, class Wins>
void chooseAll(Cell* out, const std::uint8_t* __restrict excited, const std::uint8_t* __restrict refractory,
               const Cell* newest, int columns, int tau, Wins wins) {
    for (int j = 0; j < columns; ++j) {
        // Counts are at most 32, so they compare as signed bytes.
        const auto c1 = static_cast<std::int8_t>(Packed ? excited[j] & 15 : excited[j]);
        const auto c2 = static_cast<std::int8_t>(Packed ? excited[j] >> 4 : refractory[j]);
        const auto c0 = static_cast<std::int8_t>(tau - c1 - c2);
        const bool excitedWins = wins(c1, c0);
        const std::int8_t best = excitedWins ? c1 : c0;
        const bool refractoryWins = wins(c2, best);
        const Cell chosen = refractoryWins ? Cell{2} : static_cast<Cell>(excitedWins);
        const bool undecided = (c0 == c1) & (c1 == c2);
        // Read whether needed or not: a load under a condition keeps the loop from vectorising.
        const Cell kept = newest[j];
        out[j] = undecided ? kept : chosen;
    }
}

// The choices of the function types: 0 the most frequent state, 1 the least frequent, any
// other rest.
enum Kind { kMost, kLeast, kRest };

int kindOf(int type) { return type == 0 ? kMost : type == 1 ? kLeast : kRest; }

// The three counts are equal only when tau is a multiple of 3 and both counts kept are tau/3;
// at any other depth no cell keeps its newest state, and the vector loops leave that plane
// unread.
bool tiesPossible(int tau) { return tau % 3 == 0; }

// A vector loop of a choice: the cells it wrote, from 0 on, whole vectors only.
using ChooseLoop = int (*)(Cell*, const HistoryRow<3>&, int, int);

using automata::prefetch;

template <bool Push, bool Packed = false>
std::array<int, 3> stepRowPortableAs(Cell* __restrict row, const automata::RowSums& sums, std::int8_t above,
                                     std::int8_t below, const HistoryRow<3>& into) {
    const std::uint8_t* __restrict up = sums.up;
    const std::uint8_t* __restrict mid = sums.mid;
    const std::uint8_t* __restrict down = sums.down;
    Cell* __restrict entry = into.entry;
    std::uint8_t* __restrict excitedCount = into.counts[0];
    std::uint8_t* __restrict refractoryCount = into.counts[1];
    int excited = 0;
    int refractory = 0;
    for (int start = 0; start < sums.columns; start += kChunk) {
        const int end = std::min(sums.columns, start + kChunk);
        std::uint8_t nowExcited = 0;
        std::uint8_t nowRefractory = 0;
        for (int j = start; j < end; ++j) {
            const Cell cell = row[j];
            const auto count = static_cast<std::int8_t>(up[j] + mid[j] + down[j]);
            const bool fires = (cell == 0) & (count > above) & (count < below);
            const bool wasExcited = cell == 1;
            const Cell next = wasExcited ? Cell{2} : static_cast<Cell>(fires);
            row[j] = next;
            nowExcited = static_cast<std::uint8_t>(nowExcited + fires);
            nowRefractory = static_cast<std::uint8_t>(nowRefractory + wasExcited);
            if constexpr (Push) {
                const Cell old = entry[j];
                if constexpr (Packed) {
                    excitedCount[j] =
                        static_cast<std::uint8_t>(excitedCount[j] + packedCountOf(next) - packedCountOf(old));
                } else {
                    excitedCount[j] = static_cast<std::uint8_t>(excitedCount[j] + fires - (old == 1));
                    refractoryCount[j] = static_cast<std::uint8_t>(refractoryCount[j] + wasExcited - (old == 2));
                }
                entry[j] = next;
            }
        }
        excited += nowExcited;
        refractory += nowRefractory;
    }
    return {sums.columns - excited - refractory, excited, refractory};
}

#if EXCITABLE_STEP_SSSE3

template <bool Push, bool Packed = false>
__attribute__((target("ssse3"))) std::array<int, 3> stepRowShuffledAs(Cell* row, const automata::RowSums& sums,
                                                                      std::int8_t above, std::int8_t below,
                                                                      const HistoryRow<3>& into) {
    // Whether a resting cell with each count 0..15 fires.
    alignas(16) std::uint8_t fireTable[16];
    for (int count = 0; count < 16; ++count) fireTable[count] = count > above && count < below;
    const __m128i fireFor = _mm_load_si128(reinterpret_cast<const __m128i*>(fireTable));
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi8(2);
    const __m128i three = _mm_set1_epi8(3);
    // What each state adds to a packed count byte (packedCountOf). An old entry is clamped to 3
    // first, read unsigned, so that every code outside 0..2 adds nothing, as rest.
    const __m128i packedWeights = _mm_setr_epi8(0, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Counts gather in byte lanes, added up into 64-bit lanes before a byte can overflow.
    __m128i excitedBytes = zero;
    __m128i refractoryBytes = zero;
    __m128i excited = zero;
    __m128i refractory = zero;
    auto addUp = [&] {
        excited = _mm_add_epi64(excited, _mm_sad_epu8(excitedBytes, zero));
        refractory = _mm_add_epi64(refractory, _mm_sad_epu8(refractoryBytes, zero));
        excitedBytes = zero;
        refractoryBytes = zero;
    };
    // Locals, not the fields of `sums`: a store into the row may alias any field, which would
    // have them read again for every vector.
    const std::uint8_t* up = sums.up;
    const std::uint8_t* mid = sums.mid;
    const std::uint8_t* down = sums.down;
    Cell* entry = into.entry;
    std::uint8_t* excitedCount = into.counts[0];
    std::uint8_t* refractoryCount = into.counts[1];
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
        const __m128i cell = load(row);
        const __m128i count = _mm_add_epi8(_mm_add_epi8(load(up), load(mid)), load(down));
        const __m128i fires = _mm_and_si128(_mm_shuffle_epi8(fireFor, count), _mm_cmpeq_epi8(cell, zero));
        const __m128i wasExcited = _mm_cmpeq_epi8(cell, one);
        const __m128i next = _mm_or_si128(fires, _mm_and_si128(wasExcited, two));
        store(row, next);
        excitedBytes = _mm_add_epi8(excitedBytes, fires);
        refractoryBytes = _mm_sub_epi8(refractoryBytes, wasExcited);
        if constexpr (Push) {
            // fires is 1 where the next state is excited, wasExcited all ones where it is
            // refractory; an old entry's comparison is all ones where it leaves a count.
            if ((j & 63) == 0) prefetch(entry + j, into.ahead);
            const __m128i old = load(entry);
            if constexpr (Packed) {
                // The byte gains the weight of the new state and loses that of the entry it replaces.
                const __m128i leaves = _mm_shuffle_epi8(packedWeights, _mm_min_epu8(old, three));
                store(excitedCount,
                      _mm_sub_epi8(_mm_add_epi8(load(excitedCount), _mm_shuffle_epi8(packedWeights, next)), leaves));
            } else {
                store(excitedCount,
                      _mm_add_epi8(_mm_add_epi8(load(excitedCount), fires), _mm_cmpeq_epi8(old, one)));
                store(refractoryCount,
                      _mm_add_epi8(_mm_sub_epi8(load(refractoryCount), wasExcited), _mm_cmpeq_epi8(old, two)));
            }
            store(entry, next);
        }
        if (--room == 0) {
            addUp();
            room = 255;
        }
    }
    addUp();
    auto total = [](__m128i lanes) { return _mm_cvtsi128_si32(lanes) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(lanes, lanes)); };
    // The last cells of a row whose length is not a multiple of 16.
    const std::array<int, 3> tail = stepRowPortableAs<Push, Packed>(row + j, sums.from(j), above, below, into.from(j));
    const int nowExcited = total(excited) + tail[1];
    const int nowRefractory = total(refractory) + tail[2];
    return {sums.columns - nowExcited - nowRefractory, nowExcited, nowRefractory};
}

// Does nothing beside a row step.
struct NothingAlongside {
    void operator()(int) const {}
};

// The AVX2 rule over a row; with `Push`, also written into `into`, two vectors a turn, with
// `alongside(j)` run in the same turn over the columns j..j+63 of another row. Every turn of
// two vectors starts at a multiple of 64: the columns from columns & ~63 on get no turn.
template <bool Push, bool Packed = false, class Alongside = NothingAlongside>
__attribute__((target("avx2"))) std::array<int, 3> stepRowAvx2As(Cell* row, const automata::RowSums& sums,
                                                                  std::int8_t above, std::int8_t below,
                                                                  const HistoryRow<3>& into,
                                                                  Alongside alongside = {}) {
    // Whether a resting cell with each count 0..15 fires, worked out in a vector: a table
    // written byte by byte and then loaded whole makes the load wait for all sixteen stores.
    const __m128i counts = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi8(counts, _mm_set1_epi8(above)),
                                          _mm_cmpgt_epi8(_mm_set1_epi8(below), counts));
    const __m128i fireTable = _mm_and_si128(inRange, _mm_set1_epi8(1));
    // Both halves of a 256-bit shuffle look up in their own 16 bytes, so each gets the table.
    const __m256i fireFor = _mm256_broadcastsi128_si256(fireTable);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i two = _mm256_set1_epi8(2);
    const __m256i three = _mm256_set1_epi8(3);
    // As in the SSSE3 version, in both halves.
    const __m256i packedWeights =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    __m256i excited = zero;
    __m256i refractory = zero;
    const std::uint8_t* up = sums.up;
    const std::uint8_t* mid = sums.mid;
    const std::uint8_t* down = sums.down;
    Cell* entry = into.entry;
    std::uint8_t* excitedCount = into.counts[0];
    std::uint8_t* refractoryCount = into.counts[1];
    const int columns = sums.columns;
    int j = 0;
    // Counts gather in byte lanes over chunks of at most 254 vectors, then into 64-bit lanes:
    // an inner loop without the check for a full chunk runs faster than one with it.
    const std::ptrdiff_t ahead = into.ahead;
    while (j + 32 <= columns) {
        const int chunkEnd = j + 32 * std::min(kChunkVectors, (columns - j) / 32);
        __m256i excitedBytes = zero;
        __m256i refractoryBytes = zero;
        auto vectorAt = [&](int at) __attribute__((target("avx2"), always_inline)) {
            auto load = [at](const void* p) __attribute__((target("avx2"))) {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(static_cast<const std::uint8_t*>(p) + at));
            };
            auto store = [at](void* p, __m256i v) __attribute__((target("avx2"))) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(static_cast<std::uint8_t*>(p) + at), v);
            };
            const __m256i cell = load(row);
            const __m256i count = _mm256_add_epi8(_mm256_add_epi8(load(up), load(mid)), load(down));
            const __m256i fires =
                _mm256_and_si256(_mm256_shuffle_epi8(fireFor, count), _mm256_cmpeq_epi8(cell, zero));
            const __m256i wasExcited = _mm256_cmpeq_epi8(cell, one);
            const __m256i next = _mm256_or_si256(fires, _mm256_and_si256(wasExcited, two));
            store(row, next);
            excitedBytes = _mm256_add_epi8(excitedBytes, fires);
            refractoryBytes = _mm256_sub_epi8(refractoryBytes, wasExcited);
            if constexpr (Push) {
                // As in the SSSE3 version: the masks of the new and the old state add and take
                // off a count each.
                const __m256i old = load(entry);
                if constexpr (Packed) {
                    const __m256i leaves = _mm256_shuffle_epi8(packedWeights, _mm256_min_epu8(old, three));
                    store(excitedCount, _mm256_sub_epi8(_mm256_add_epi8(load(excitedCount),
                                                                        _mm256_shuffle_epi8(packedWeights, next)),
                                                        leaves));
                } else {
                    store(excitedCount,
                          _mm256_add_epi8(_mm256_add_epi8(load(excitedCount), fires), _mm256_cmpeq_epi8(old, one)));
                    store(refractoryCount, _mm256_add_epi8(_mm256_sub_epi8(load(refractoryCount), wasExcited),
                                                           _mm256_cmpeq_epi8(old, two)));
                }
                store(entry, next);
            }
        };
        if constexpr (Push) {
            // Two vectors a turn, one line of the entries asked for ahead.
            for (; j + 64 <= chunkEnd; j += 64) {
                prefetch(entry + j, ahead);
                alongside(j);
                vectorAt(j);
                vectorAt(j + 32);
            }
        }
        for (; j < chunkEnd; j += 32) vectorAt(j);
        excited = _mm256_add_epi64(excited, _mm256_sad_epu8(excitedBytes, zero));
        refractory = _mm256_add_epi64(refractory, _mm256_sad_epu8(refractoryBytes, zero));
    }
    auto total = [](__m256i lanes) __attribute__((target("avx2"))) {
        const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
        return _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves));
    };
    int nowExcited = total(excited);
    int nowRefractory = total(refractory);
    // Cleared by hand before the SSE tail, as in the Life row step: GCC puts a vzeroupper here
    // itself, but it does not in that step, and dirty upper halves slow every SSE instruction
    // run after them several times over on this processor.
    _mm256_zeroupper();
    // The last cells of a row whose length is not a multiple of 32 (calling for none took a
    // tenth of a 2048 × 2048 step): a processor with AVX2 has the sixteen-cell shuffles too.
    if (j < columns) {
        const std::array<int, 3> tail =
            stepRowShuffledAs<Push, Packed>(row + j, sums.from(j), above, below, into.from(j));
        nowExcited += tail[1];
        nowRefractory += tail[2];
    }
    return {sums.columns - nowExcited - nowRefractory, nowExcited, nowRefractory};
}

template <int K, bool Ties, bool Packed>
__attribute__((target("ssse3"))) int chooseShuffledLoop(Cell* out, const HistoryRow<3>& from, int columns, int tau) {
    const std::uint8_t* excited = from.counts[0];
    const std::uint8_t* refractory = from.counts[1];
    const Cell* newest = from.newest;
    const __m128i depth = _mm_set1_epi8(static_cast<char>(tau));
    const __m128i third = _mm_set1_epi8(static_cast<char>(tau / 3));
    // A packed byte of three equal counts.
    const __m128i thirdPacked = _mm_set1_epi8(static_cast<char>(tau / 3 * 17));
    const __m128i low = _mm_set1_epi8(15);
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi8(2);
    const std::ptrdiff_t ahead = from.ahead;
    int j = 0;
    for (; j + 16 <= columns; j += 16) {
        auto load = [j](const void* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        if ((j & 63) == 0) {
            prefetch(out + j, ahead);
            prefetch(excited + j, ahead);
            if constexpr (!Packed) prefetch(refractory + j, ahead);
            // The newest entries are mostly the row chosen into, asked for already.
            if constexpr (Ties) {
                if (newest != out) prefetch(newest + j, ahead);
            }
        }
        const __m128i firstPlane = load(excited);
        const __m128i c1 = Packed ? _mm_and_si128(firstPlane, low) : firstPlane;
        const __m128i c2 = Packed ? _mm_and_si128(_mm_srli_epi16(firstPlane, 4), low) : load(refractory);
        __m128i chosen = _mm_setzero_si128();
        if constexpr (K != kRest) {
            // Counts run 0..32 and c1 + c2 <= tau, so every comparison fits a signed byte.
            const __m128i c0 = _mm_sub_epi8(_mm_sub_epi8(depth, c1), c2);
            const __m128i excitedWins = K == kMost ? _mm_cmpgt_epi8(c1, c0) : _mm_cmpgt_epi8(c0, c1);
            const __m128i best = K == kMost ? _mm_max_epu8(c0, c1) : _mm_min_epu8(c0, c1);
            const __m128i refractoryWins = K == kMost ? _mm_cmpgt_epi8(c2, best) : _mm_cmpgt_epi8(best, c2);
            chosen = _mm_or_si128(_mm_and_si128(refractoryWins, two),
                                  _mm_andnot_si128(refractoryWins, _mm_and_si128(excitedWins, one)));
        }
        if constexpr (Ties) {
            const __m128i undecided = Packed ? _mm_cmpeq_epi8(firstPlane, thirdPacked)
                                             : _mm_and_si128(_mm_cmpeq_epi8(c1, third), _mm_cmpeq_epi8(c2, third));
            chosen = _mm_or_si128(_mm_andnot_si128(undecided, chosen), _mm_and_si128(undecided, load(newest)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), chosen);
    }
    return j;
}

// The AVX2 choice over one row, 32 cells at a time.
template <int K, bool Ties, bool Packed>
struct Avx2Choice {
    Cell* out;
    const std::uint8_t* excited;
    const std::uint8_t* refractory;
    const Cell* newest;
    std::ptrdiff_t ahead;
    __m256i depth;
    __m256i third;
    __m256i thirdPacked;
    __m256i low;
    __m256i one;
    __m256i two;

    __attribute__((target("avx2"))) Avx2Choice(Cell* row, const HistoryRow<3>& from, int tau)
        : out(row),
          excited(from.counts[0]),
          refractory(from.counts[1]),
          newest(from.newest),
          ahead(from.ahead),
          depth(_mm256_set1_epi8(static_cast<char>(tau))),
          third(_mm256_set1_epi8(static_cast<char>(tau / 3))),
          thirdPacked(_mm256_set1_epi8(static_cast<char>(tau / 3 * 17))),
          low(_mm256_set1_epi8(15)),
          one(_mm256_set1_epi8(1)),
          two(_mm256_set1_epi8(2)) {}

    // Columns j..j+31.
    __attribute__((target("avx2"), always_inline)) void at(int j) const {
        auto load = [j](const void* p) __attribute__((target("avx2"))) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        const __m256i firstPlane = load(excited);
        const __m256i c1 = Packed ? _mm256_and_si256(firstPlane, low) : firstPlane;
        const __m256i c2 = Packed ? _mm256_and_si256(_mm256_srli_epi16(firstPlane, 4), low) : load(refractory);
        __m256i chosen = _mm256_setzero_si256();
        if constexpr (K != kRest) {
            const __m256i c0 = _mm256_sub_epi8(_mm256_sub_epi8(depth, c1), c2);
            const __m256i excitedWins = K == kMost ? _mm256_cmpgt_epi8(c1, c0) : _mm256_cmpgt_epi8(c0, c1);
            const __m256i best = K == kMost ? _mm256_max_epu8(c0, c1) : _mm256_min_epu8(c0, c1);
            const __m256i refractoryWins = K == kMost ? _mm256_cmpgt_epi8(c2, best) : _mm256_cmpgt_epi8(best, c2);
            chosen = _mm256_blendv_epi8(_mm256_and_si256(excitedWins, one), two, refractoryWins);
            if constexpr (Ties) {
                // The three counts add up to tau, so the largest (or smallest) is tau/3 exactly
                // when all three are equal.
                const __m256i extreme = K == kMost ? _mm256_max_epu8(best, c2) : _mm256_min_epu8(best, c2);
                chosen = _mm256_blendv_epi8(chosen, load(newest), _mm256_cmpeq_epi8(extreme, third));
            }
        } else if constexpr (Ties) {
            const __m256i undecided =
                Packed ? _mm256_cmpeq_epi8(firstPlane, thirdPacked)
                       : _mm256_and_si256(_mm256_cmpeq_epi8(c1, third), _mm256_cmpeq_epi8(c2, third));
            chosen = _mm256_blendv_epi8(chosen, load(newest), undecided);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), chosen);
    }

    // Columns j..j+63, with one line of each plane of the next row asked for ahead.
    __attribute__((target("avx2"), always_inline)) void operator()(int j) const {
        prefetch(out + j, ahead);
        prefetch(excited + j, ahead);
        if constexpr (!Packed) prefetch(refractory + j, ahead);
        // The newest entries are mostly the row chosen into, asked for already.
        if constexpr (Ties) {
            if (newest != out) prefetch(newest + j, ahead);
        }
        at(j);
        at(j + 32);
    }
};

template <int K, bool Ties, bool Packed>
__attribute__((target("avx2"))) int chooseAvx2Loop(Cell* out, const HistoryRow<3>& from, int columns, int tau) {
    return automata::chooseWholeVectorsAvx2(Avx2Choice<K, Ties, Packed>(out, from, tau), columns);
}

// The AVX2 rule over a row written into `into`, with the choice of another row in the same
// turns; the columns of the choice that get no turn are chosen after. Both rows are of one
// history, so both have the same layout of counts.
template <int K, bool Ties, bool Packed>
__attribute__((target("avx2"))) std::array<int, 3> stepRowChoosingAvx2Of(Cell* row, const automata::RowSums& sums,
                                                                          std::int8_t above, std::int8_t below,
                                                                          const HistoryRow<3>& into,
                                                                          const automata::RowChoice<3>& choice) {
    const std::array<int, 3> counts =
        stepRowAvx2As<true, Packed>(row, sums, above, below, into,
                                    Avx2Choice<K, Ties, Packed>(choice.out, choice.from, choice.tau));
    const int rest = sums.columns & ~63;
    if (rest < sums.columns)
        detail::chooseFromHistoryAvx2(choice.out + rest, choice.from.from(rest), sums.columns - rest, choice.type,
                                      choice.tau);
    return counts;
}

// By kind, then by whether ties are possible, then by whether the counts are packed.
#define EXCITABLE_BY_TIES_AND_PACKING(f, k) {{f<k, false, false>, f<k, false, true>}, {f<k, true, false>, f<k, true, true>}}
constexpr ChooseLoop kShuffledLoops[3][2][2] = {EXCITABLE_BY_TIES_AND_PACKING(chooseShuffledLoop, kMost),
                                                EXCITABLE_BY_TIES_AND_PACKING(chooseShuffledLoop, kLeast),
                                                EXCITABLE_BY_TIES_AND_PACKING(chooseShuffledLoop, kRest)};
constexpr ChooseLoop kAvx2Loops[3][2][2] = {EXCITABLE_BY_TIES_AND_PACKING(chooseAvx2Loop, kMost),
                                            EXCITABLE_BY_TIES_AND_PACKING(chooseAvx2Loop, kLeast),
                                            EXCITABLE_BY_TIES_AND_PACKING(chooseAvx2Loop, kRest)};
using StepChoosing = std::array<int, 3> (*)(Cell*, const automata::RowSums&, std::int8_t, std::int8_t,
                                            const HistoryRow<3>&, const automata::RowChoice<3>&);
constexpr StepChoosing kAvx2StepsChoosing[3][2][2] = {EXCITABLE_BY_TIES_AND_PACKING(stepRowChoosingAvx2Of, kMost),
                                                      EXCITABLE_BY_TIES_AND_PACKING(stepRowChoosingAvx2Of, kLeast),
                                                      EXCITABLE_BY_TIES_AND_PACKING(stepRowChoosingAvx2Of, kRest)};
#undef EXCITABLE_BY_TIES_AND_PACKING

#endif

}  // namespace

RowRule::RowRule(int theta1, int theta2)
    : above_(static_cast<std::int8_t>(std::clamp(theta1, 0, 9) - 1)),
      below_(static_cast<std::int8_t>(std::clamp(theta2, -1, 8) + 1)) {}

std::array<int, 3> RowRule::operator()(Cell* cells, const automata::RowSums& sums) const {
    return (*this)(cells, sums, {});
}

std::array<int, 3> RowRule::operator()(Cell* cells, const automata::RowSums& sums, const HistoryRow<3>& into) const {
    switch (automata::vectorPath()) {
    case automata::VectorPath::kAvx2: return detail::stepRowAvx2(cells, sums, above_, below_, into);
    case automata::VectorPath::kSsse3: return detail::stepRowShuffled(cells, sums, above_, below_, into);
    case automata::VectorPath::kPortable: break;
    }
    return detail::stepRowPortable(cells, sums, above_, below_, into);
}

std::array<int, 3> RowRule::operator()(Cell* cells, const automata::RowSums& sums, const HistoryRow<3>& into,
                                       const automata::RowChoice<3>& alongside) const {
    switch (automata::vectorPath()) {
    case automata::VectorPath::kAvx2: return detail::stepRowChoosingAvx2(cells, sums, above_, below_, into, alongside);
    case automata::VectorPath::kSsse3:
        return detail::stepRowChoosingShuffled(cells, sums, above_, below_, into, alongside);
    case automata::VectorPath::kPortable: break;
    }
    return detail::stepRowChoosingPortable(cells, sums, above_, below_, into, alongside);
}

void chooseFromHistory(Cell* out, const HistoryRow<3>& history, int columns, int type, int tau) {
    switch (automata::vectorPath()) {
    case automata::VectorPath::kAvx2: return detail::chooseFromHistoryAvx2(out, history, columns, type, tau);
    case automata::VectorPath::kSsse3: return detail::chooseFromHistoryShuffled(out, history, columns, type, tau);
    case automata::VectorPath::kPortable: break;
    }
    detail::chooseFromHistoryPortable(out, history, columns, type, tau);
}

namespace detail {

std::array<int, 3> stepRowPortable(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                                   const HistoryRow<3>& into) {
    if (!into.entry) return stepRowPortableAs<false>(row, sums, above, below, into);
    return into.packed ? stepRowPortableAs<true, true>(row, sums, above, below, into)
                       : stepRowPortableAs<true, false>(row, sums, above, below, into);
}

std::array<int, 3> stepRowChoosingPortable(Cell* row, const automata::RowSums& sums, std::int8_t above,
                                           std::int8_t below, const HistoryRow<3>& into,
                                           const automata::RowChoice<3>& choice) {
    chooseFromHistoryPortable(choice.out, choice.from, sums.columns, choice.type, choice.tau);
    return stepRowPortable(row, sums, above, below, into);
}

void chooseFromHistoryPortable(Cell* out, const HistoryRow<3>& history, int columns, int type, int tau) {
    const std::uint8_t* excited = history.counts[0];
    const std::uint8_t* refractory = history.counts[1];
    const Cell* newest = history.newest;
    auto chooseBy = [&](auto wins) {
        if (history.packed)
            chooseAll<true>(out, excited, refractory, newest, columns, tau, wins);
        else
            chooseAll<false>(out, excited, refractory, newest, columns, tau, wins);
    };
    switch (kindOf(type)) {
    case kMost: chooseBy([](std::int8_t a, std::int8_t b) { return a > b; }); break;
    case kLeast: chooseBy([](std::int8_t a, std::int8_t b) { return a < b; }); break;
    default: chooseBy([](std::int8_t, std::int8_t) { return false; }); break;
    }
}

#if EXCITABLE_STEP_SSSE3

std::array<int, 3> stepRowShuffled(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                                   const HistoryRow<3>& into) {
    if (!into.entry) return stepRowShuffledAs<false>(row, sums, above, below, into);
    return into.packed ? stepRowShuffledAs<true, true>(row, sums, above, below, into)
                       : stepRowShuffledAs<true, false>(row, sums, above, below, into);
}

std::array<int, 3> stepRowAvx2(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                               const HistoryRow<3>& into) {
    if (!into.entry) return stepRowAvx2As<false>(row, sums, above, below, into);
    return into.packed ? stepRowAvx2As<true, true>(row, sums, above, below, into)
                       : stepRowAvx2As<true, false>(row, sums, above, below, into);
}

std::array<int, 3> stepRowChoosingShuffled(Cell* row, const automata::RowSums& sums, std::int8_t above,
                                           std::int8_t below, const HistoryRow<3>& into,
                                           const automata::RowChoice<3>& choice) {
    chooseFromHistoryShuffled(choice.out, choice.from, sums.columns, choice.type, choice.tau);
    return stepRowShuffled(row, sums, above, below, into);
}

std::array<int, 3> stepRowChoosingAvx2(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                                       const HistoryRow<3>& into, const automata::RowChoice<3>& choice) {
    assert(into.entry && "a step that chooses writes into a history");
    if (into.packed != choice.from.packed) {
        // Rows of two histories: one after the other.
        chooseFromHistoryAvx2(choice.out, choice.from, sums.columns, choice.type, choice.tau);
        return stepRowAvx2(row, sums, above, below, into);
    }
    return kAvx2StepsChoosing[kindOf(choice.type)][tiesPossible(choice.tau)][into.packed](row, sums, above, below,
                                                                                          into, choice);
}

void chooseFromHistoryShuffled(Cell* out, const HistoryRow<3>& history, int columns, int type, int tau) {
    const int j = kShuffledLoops[kindOf(type)][tiesPossible(tau)][history.packed](out, history, columns, tau);
    chooseFromHistoryPortable(out + j, history.from(j), columns - j, type, tau);
}

void chooseFromHistoryAvx2(Cell* out, const HistoryRow<3>& history, int columns, int type, int tau) {
    const int j = kAvx2Loops[kindOf(type)][tiesPossible(tau)][history.packed](out, history, columns, tau);
    if (j < columns) chooseFromHistoryShuffled(out + j, history.from(j), columns - j, type, tau);
}

#else

std::array<int, 3> stepRowShuffled(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                                   const HistoryRow<3>& into) {
    return stepRowPortable(row, sums, above, below, into);
}

std::array<int, 3> stepRowAvx2(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                               const HistoryRow<3>& into) {
    return stepRowPortable(row, sums, above, below, into);
}

std::array<int, 3> stepRowChoosingShuffled(Cell* row, const automata::RowSums& sums, std::int8_t above,
                                           std::int8_t below, const HistoryRow<3>& into,
                                           const automata::RowChoice<3>& choice) {
    return stepRowChoosingPortable(row, sums, above, below, into, choice);
}

std::array<int, 3> stepRowChoosingAvx2(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below,
                                       const HistoryRow<3>& into, const automata::RowChoice<3>& choice) {
    return stepRowChoosingPortable(row, sums, above, below, into, choice);
}

void chooseFromHistoryShuffled(Cell* out, const HistoryRow<3>& history, int columns, int type, int tau) {
    chooseFromHistoryPortable(out, history, columns, type, tau);
}

void chooseFromHistoryAvx2(Cell* out, const HistoryRow<3>& history, int columns, int type, int tau) {
    chooseFromHistoryPortable(out, history, columns, type, tau);
}

#endif

}  // namespace detail

}  // namespace excitable
