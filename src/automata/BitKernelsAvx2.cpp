// The bit-sliced kernels four words at a time with AVX2.
#include "automata/BitPlanes.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace automata::detail {
namespace {

// Turns AVX2 on for the functions that carry it and leaves the others at the build's baseline, so
// code marked with it must run only after the processor has been checked.
#define PACKED_TARGET __attribute__((target("avx2")))
#define PACKED_OP PACKED_TARGET __attribute__((always_inline)) static inline

// The operations stepAny and stepChoosingAny are instantiated with. Names and argument order match
// Words64 and Avx512Words, so a change of meaning here has to be made in those as well.
struct Avx2Words {
    using T = __m256i;
    using Acc = __m256i;
    static constexpr int kWords = 4;
    PACKED_OP T load(const Word* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    PACKED_OP void store(Word* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    PACKED_OP T set1(Word v) { return _mm256_set1_epi64x(static_cast<long long>(v)); }
    PACKED_OP T zero() { return _mm256_setzero_si256(); }
    PACKED_OP T ones() { return _mm256_set1_epi64x(-1); }
    PACKED_OP T and_(T a, T b) { return _mm256_and_si256(a, b); }
    PACKED_OP T or_(T a, T b) { return _mm256_or_si256(a, b); }
    PACKED_OP T xor_(T a, T b) { return _mm256_xor_si256(a, b); }
    PACKED_OP T andnot(T a, T b) { return _mm256_andnot_si256(a, b); }
    // The shift works inside each 64-bit lane, so the bit that crosses a word comes from an
    // unaligned load one word back: bit 0 of word 1 (column 64) takes bit 63 of word 0 (column
    // 63). `c` must be the vector loaded at `p`, and p[-1] must be readable.
    PACKED_OP T west(T c, const Word* p) { return or_(_mm256_slli_epi64(c, 1), _mm256_srli_epi64(load(p - 1), 63)); }
    PACKED_OP T east(T c, const Word* p) { return or_(_mm256_srli_epi64(c, 1), _mm256_slli_epi64(load(p + 1), 63)); }
    PACKED_OP T xor3(T a, T b, T c) { return xor_(xor_(a, b), c); }
    PACKED_OP T maj(T a, T b, T c) { return or_(and_(a, b), and_(c, xor_(a, b))); }
    // Where s is 1 the two xors cancel a and leave b; where it is 0 a stays.
    PACKED_OP T mux(T s, T a, T b) { return xor_(a, and_(xor_(a, b), s)); }
    PACKED_OP T xorAnd(T a, T b, T c) { return xor_(a, and_(b, c)); }
    PACKED_OP T andXor(T a, T b, T c) { return and_(a, xor_(b, c)); }
    PACKED_OP T orAnd(T a, T b, T c) { return or_(a, and_(b, c)); }
    PACKED_OP T andXnor(T a, T b, T c) { return andnot(xor_(b, c), a); }
    PACKED_OP bool isZero(T a) { return _mm256_testz_si256(a, a) != 0; }
    PACKED_OP Acc zeroAcc() { return zero(); }
    // Bytes counted by a nibble table, summed into the four 64-bit lanes.
    PACKED_OP Acc addCount(Acc acc, T v) {
        // The sixteen nibble counts stand twice because the shuffle looks up within each 128-bit
        // half separately.
        const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3,
                                               1, 2, 2, 3, 2, 3, 3, 4);
        const __m256i low = _mm256_set1_epi8(15);
        // There is no byte shift, so 16-bit lanes are shifted and the mask drops the bits that
        // came from the neighbouring byte. A byte's sum is at most 8.
        const __m256i bytes = _mm256_add_epi8(_mm256_shuffle_epi8(table, and_(v, low)),
                                              _mm256_shuffle_epi8(table, and_(_mm256_srli_epi16(v, 4), low)));
        return _mm256_add_epi64(acc, _mm256_sad_epu8(bytes, zero()));
    }
    PACKED_OP std::int64_t total(Acc acc) {
        alignas(32) std::int64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
        return lanes[0] + lanes[1] + lanes[2] + lanes[3];
    }
};

#include "automata/BitKernels.h"

// 32 cells a vector: each byte's bit of the plane moved to its top, where one instruction
// gathers them; a byte outside the states is one the states' count does not exceed.
PACKED_TARGET bool packRowAvx2(const Cell* cells, int columns, int states, int plane, Word* words) {
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(states));
    __m256i bad = _mm256_setzero_si256();
    int c = 0;
    for (; c + 64 <= columns; c += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + c));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + c + 32));
        // A byte equals its maximum with the limit just when it is >= the limit, unsigned: with 3
        // states, 3 is caught and 2 is not.
        bad = _mm256_or_si256(bad, _mm256_cmpeq_epi8(_mm256_max_epu8(low, limit), low));
        bad = _mm256_or_si256(bad, _mm256_cmpeq_epi8(_mm256_max_epu8(high, limit), high));
        // Shifting 16-bit lanes is enough: what spills from the lower byte lands below the upper
        // byte's top bit, the only one movemask reads.
        const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(low, 7 - plane)));
        const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(high, 7 - plane)));
        words[c / kWordBits] = Word{lowBits} | Word{highBits} << 32;
    }
    const bool clean = _mm256_testz_si256(bad, bad) != 0;
    _mm256_zeroupper();
    if (c == columns) return clean;
    // The conversion stands before `clean` so that the last word is written even after a bad cell.
    // With 100 columns, c is 64 here and 36 cells go to words + 1.
    return packRowPortable(cells + c, columns - c, states, plane, words + c / kWordBits) && clean;
}

}  // namespace

const PackedKernels kAvx2Kernels{stepAny<Avx2Words>, stepChoosingAny<Avx2Words>, packRowAvx2, unpackRowPortable};

}  // namespace automata::detail

#else

namespace automata::detail {
const PackedKernels kAvx2Kernels = kPortableKernels;
}

#endif
