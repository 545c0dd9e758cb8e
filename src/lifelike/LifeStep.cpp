#include "lifelike/LifeStep.h"

#include "automata/ByteShuffle.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define LIFE_STEP_SSSE3 1
#include <immintrin.h>
#endif

namespace lifelike {

using automata::Cell;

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
    if (sums.midUpperBits != 0) return stepMixedRow(cells, sums, tables_);
    static const auto stepClean = automata::canShuffleWideBytes() ? detail::stepCleanRowAvx2
                                  : automata::canShuffleBytes()   ? detail::stepCleanRowShuffled
                                                                  : detail::stepCleanRowPortable;
    const int alive = stepClean(cells, sums, tables_);
    return {sums.columns - alive, alive};
}

void chooseFromHistory(Cell* __restrict out, const std::uint8_t* __restrict alive, const Cell* __restrict newest,
                       int columns, int type, int tau) {
    // Counts are at most 32, so twice a count still fits a signed byte.
    const auto depth = static_cast<std::int8_t>(tau);
    // The newest entry is read whether needed or not: a load under a condition keeps the
    // loops from vectorising.
    switch (type) {
    case 0:
        for (int j = 0; j < columns; ++j) {
            const auto twice = static_cast<std::int8_t>(2 * alive[j]);
            const Cell kept = newest[j];
            out[j] = twice == depth ? kept : static_cast<Cell>(twice > depth);
        }
        break;
    case 1:
        for (int j = 0; j < columns; ++j) {
            const auto twice = static_cast<std::int8_t>(2 * alive[j]);
            const Cell kept = newest[j];
            out[j] = twice == depth ? kept : static_cast<Cell>(twice < depth);
        }
        break;
    case 2:
        for (int j = 0; j < columns; ++j) out[j] = static_cast<Cell>((alive[j] & 1) == 0);
        break;
    default:
        std::memcpy(out, newest, static_cast<std::size_t>(columns));
        break;
    }
}

namespace detail {

int stepCleanRowPortable(Cell* __restrict row, const automata::RowSums& sums, const RuleTables& tables) {
    const std::uint8_t* __restrict up = sums.up;
    const std::uint8_t* __restrict mid = sums.mid;
    const std::uint8_t* __restrict down = sums.down;
    int alive = 0;
    for (int j = 0; j < sums.columns; ++j) {
        const std::size_t count = static_cast<std::size_t>(up[j] + mid[j] + down[j]);
        const auto next = static_cast<std::uint8_t>(tables.born[count] ^ (tables.flip[count] & row[j]));
        row[j] = static_cast<Cell>(next);
        alive += next;
    }
    return alive;
}

#if LIFE_STEP_SSSE3

__attribute__((target("ssse3"))) int stepCleanRowShuffled(Cell* row, const automata::RowSums& sums,
                                                          const RuleTables& tables) {
    const __m128i born = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.born.data()));
    const __m128i flip = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.flip.data()));
    const __m128i zero = _mm_setzero_si128();
    // The living count gathers in byte lanes, added up into 64-bit lanes before a byte can
    // overflow.
    __m128i aliveBytes = zero;
    __m128i alive = zero;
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
        // Every code of the row is 0 or 1, so a cell is its own bit.
        const __m128i own = load(row);
        const __m128i count = _mm_add_epi8(_mm_add_epi8(load(up), load(mid)), load(down));
        const __m128i next =
            _mm_xor_si128(_mm_shuffle_epi8(born, count), _mm_and_si128(_mm_shuffle_epi8(flip, count), own));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), next);
        aliveBytes = _mm_add_epi8(aliveBytes, next);
        if (--room == 0) {
            alive = _mm_add_epi64(alive, _mm_sad_epu8(aliveBytes, zero));
            aliveBytes = zero;
            room = 255;
        }
    }
    alive = _mm_add_epi64(alive, _mm_sad_epu8(aliveBytes, zero));
    int total = _mm_cvtsi128_si32(alive) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(alive, alive));
    // The last cells of a row whose length is not a multiple of 16.
    const automata::RowSums rest = sums.from(j);
    total += stepCleanRowPortable(row + j, rest, tables);
    return total;
}

__attribute__((target("avx2"))) int stepCleanRowAvx2(Cell* row, const automata::RowSums& sums,
                                                     const RuleTables& tables) {
    // Both halves of a 256-bit shuffle look up in their own 16 bytes, so each gets the table.
    const __m256i born =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.born.data())));
    const __m256i flip =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.flip.data())));
    const __m256i zero = _mm256_setzero_si256();
    __m256i aliveBytes = zero;
    __m256i alive = zero;
    const std::uint8_t* up = sums.up;
    const std::uint8_t* mid = sums.mid;
    const std::uint8_t* down = sums.down;
    const int columns = sums.columns;
    int j = 0;
    int room = 255;
    for (; j + 32 <= columns; j += 32) {
        auto load = [j](const void* p) __attribute__((target("avx2"))) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(static_cast<const std::uint8_t*>(p) + j));
        };
        const __m256i own = load(row);
        const __m256i count = _mm256_add_epi8(_mm256_add_epi8(load(up), load(mid)), load(down));
        const __m256i next = _mm256_xor_si256(_mm256_shuffle_epi8(born, count),
                                              _mm256_and_si256(_mm256_shuffle_epi8(flip, count), own));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + j), next);
        aliveBytes = _mm256_add_epi8(aliveBytes, next);
        if (--room == 0) {
            alive = _mm256_add_epi64(alive, _mm256_sad_epu8(aliveBytes, zero));
            aliveBytes = zero;
            room = 255;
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
    if (j < columns) {
        const automata::RowSums rest = sums.from(j);
        total += stepCleanRowShuffled(row + j, rest, tables);
    }
    return total;
}

#else

int stepCleanRowShuffled(Cell* row, const automata::RowSums& sums, const RuleTables& tables) {
    return stepCleanRowPortable(row, sums, tables);
}

int stepCleanRowAvx2(Cell* row, const automata::RowSums& sums, const RuleTables& tables) {
    return stepCleanRowPortable(row, sums, tables);
}

#endif

}  // namespace detail

}  // namespace lifelike
