#include "excitable/ExcitableStep.h"

#include "automata/ByteShuffle.h"

#include <algorithm>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define EXCITABLE_STEP_SSSE3 1
#include <immintrin.h>
#endif

namespace excitable {

using automata::Cell;

namespace {

// Counts are gathered in byte lanes, which a chunk this long cannot overflow.
constexpr int kChunk = 240;

template <class Wins>
void chooseAll(Cell* __restrict out, const std::uint8_t* __restrict excited,
               const std::uint8_t* __restrict refractory, const Cell* __restrict newest, int columns, int tau,
               Wins wins) {
    for (int j = 0; j < columns; ++j) {
        // Counts are at most 32, so they compare as signed bytes.
        const auto c1 = static_cast<std::int8_t>(excited[j]);
        const auto c2 = static_cast<std::int8_t>(refractory[j]);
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

}  // namespace

RowRule::RowRule(int theta1, int theta2)
    : above_(static_cast<std::int8_t>(std::clamp(theta1, 0, 9) - 1)),
      below_(static_cast<std::int8_t>(std::clamp(theta2, -1, 8) + 1)) {}

std::array<int, 3> RowRule::operator()(Cell* cells, const automata::RowSums& sums) const {
    static const auto step = automata::canShuffleWideBytes() ? detail::stepRowAvx2
                             : automata::canShuffleBytes()   ? detail::stepRowShuffled
                                                             : detail::stepRowPortable;
    return step(cells, sums, above_, below_);
}

void chooseFromHistory(Cell* out, const std::uint8_t* excited, const std::uint8_t* refractory, const Cell* newest,
                       int columns, int type, int tau) {
    switch (type) {
    case 0:
        chooseAll(out, excited, refractory, newest, columns, tau, [](std::int8_t a, std::int8_t b) { return a > b; });
        break;
    case 1:
        chooseAll(out, excited, refractory, newest, columns, tau, [](std::int8_t a, std::int8_t b) { return a < b; });
        break;
    default:
        chooseAll(out, excited, refractory, newest, columns, tau, [](std::int8_t, std::int8_t) { return false; });
        break;
    }
}

namespace detail {

std::array<int, 3> stepRowPortable(Cell* __restrict row, const automata::RowSums& sums, std::int8_t above,
                                   std::int8_t below) {
    const std::uint8_t* __restrict up = sums.up;
    const std::uint8_t* __restrict mid = sums.mid;
    const std::uint8_t* __restrict down = sums.down;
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
            row[j] = wasExcited ? Cell{2} : static_cast<Cell>(fires);
            nowExcited = static_cast<std::uint8_t>(nowExcited + fires);
            nowRefractory = static_cast<std::uint8_t>(nowRefractory + wasExcited);
        }
        excited += nowExcited;
        refractory += nowRefractory;
    }
    return {sums.columns - excited - refractory, excited, refractory};
}

#if EXCITABLE_STEP_SSSE3

__attribute__((target("ssse3"))) std::array<int, 3> stepRowShuffled(Cell* row, const automata::RowSums& sums,
                                                                    std::int8_t above, std::int8_t below) {
    // Whether a resting cell with each count 0..15 fires.
    alignas(16) std::uint8_t fireTable[16];
    for (int count = 0; count < 16; ++count) fireTable[count] = count > above && count < below;
    const __m128i fireFor = _mm_load_si128(reinterpret_cast<const __m128i*>(fireTable));
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi8(2);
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
    const int columns = sums.columns;
    int j = 0;
    int room = 255;
    for (; j + 16 <= columns; j += 16) {
        auto load = [j](const void* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        const __m128i cell = load(row);
        const __m128i count = _mm_add_epi8(_mm_add_epi8(load(up), load(mid)), load(down));
        const __m128i fires = _mm_and_si128(_mm_shuffle_epi8(fireFor, count), _mm_cmpeq_epi8(cell, zero));
        const __m128i wasExcited = _mm_cmpeq_epi8(cell, one);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), _mm_or_si128(fires, _mm_and_si128(wasExcited, two)));
        excitedBytes = _mm_add_epi8(excitedBytes, fires);
        refractoryBytes = _mm_sub_epi8(refractoryBytes, wasExcited);
        if (--room == 0) {
            addUp();
            room = 255;
        }
    }
    addUp();
    auto total = [](__m128i lanes) { return _mm_cvtsi128_si32(lanes) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(lanes, lanes)); };
    // The last cells of a row whose length is not a multiple of 16.
    const automata::RowSums rest = sums.from(j);
    const std::array<int, 3> tail = stepRowPortable(row + j, rest, above, below);
    const int nowExcited = total(excited) + tail[1];
    const int nowRefractory = total(refractory) + tail[2];
    return {sums.columns - nowExcited - nowRefractory, nowExcited, nowRefractory};
}

__attribute__((target("avx2"))) std::array<int, 3> stepRowAvx2(Cell* row, const automata::RowSums& sums,
                                                                std::int8_t above, std::int8_t below) {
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
    __m256i excited = zero;
    __m256i refractory = zero;
    const std::uint8_t* up = sums.up;
    const std::uint8_t* mid = sums.mid;
    const std::uint8_t* down = sums.down;
    const int columns = sums.columns;
    int j = 0;
    // Counts gather in byte lanes over chunks of at most 255 vectors, then into 64-bit lanes:
    // an inner loop without the check for a full chunk runs faster than one with it.
    while (j + 32 <= columns) {
        const int chunkEnd = j + 32 * std::min(255, (columns - j) / 32);
        __m256i excitedBytes = zero;
        __m256i refractoryBytes = zero;
        for (; j < chunkEnd; j += 32) {
            auto load = [j](const void* p) __attribute__((target("avx2"))) {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(static_cast<const std::uint8_t*>(p) + j));
            };
            const __m256i cell = load(row);
            const __m256i count = _mm256_add_epi8(_mm256_add_epi8(load(up), load(mid)), load(down));
            const __m256i fires =
                _mm256_and_si256(_mm256_shuffle_epi8(fireFor, count), _mm256_cmpeq_epi8(cell, zero));
            const __m256i wasExcited = _mm256_cmpeq_epi8(cell, one);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + j),
                                _mm256_or_si256(fires, _mm256_and_si256(wasExcited, two)));
            excitedBytes = _mm256_add_epi8(excitedBytes, fires);
            refractoryBytes = _mm256_sub_epi8(refractoryBytes, wasExcited);
        }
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
        const automata::RowSums rest = sums.from(j);
        const std::array<int, 3> tail = stepRowShuffled(row + j, rest, above, below);
        nowExcited += tail[1];
        nowRefractory += tail[2];
    }
    return {sums.columns - nowExcited - nowRefractory, nowExcited, nowRefractory};
}

#else

std::array<int, 3> stepRowShuffled(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below) {
    return stepRowPortable(row, sums, above, below);
}

std::array<int, 3> stepRowAvx2(Cell* row, const automata::RowSums& sums, std::int8_t above, std::int8_t below) {
    return stepRowPortable(row, sums, above, below);
}

#endif

}  // namespace detail

}  // namespace excitable
