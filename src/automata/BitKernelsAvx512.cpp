// The bit-sliced kernels eight words at a time with AVX-512, whose three-input logic makes
// each adder and selection a single instruction.
#include "automata/BitPlanes.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#if !defined(__clang__)
// GCC 12's AVX-512 intrinsics fill the operand a shift or a mask leaves unused with a value
// initialised from itself, and then warn about it wherever they are inlined.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace automata::detail {
namespace {

#define PACKED_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vpopcntdq")))
#define PACKED_OP PACKED_TARGET __attribute__((always_inline)) static inline

struct Avx512Words {
    using T = __m512i;
    using Acc = __m512i;
    static constexpr int kWords = 8;
    PACKED_OP T load(const Word* p) { return _mm512_loadu_si512(p); }
    PACKED_OP void store(Word* p, T v) { _mm512_storeu_si512(p, v); }
    PACKED_OP T set1(Word v) { return _mm512_set1_epi64(static_cast<long long>(v)); }
    PACKED_OP T zero() { return _mm512_setzero_si512(); }
    PACKED_OP T ones() { return _mm512_set1_epi64(-1); }
    PACKED_OP T and_(T a, T b) { return _mm512_and_si512(a, b); }
    PACKED_OP T or_(T a, T b) { return _mm512_or_si512(a, b); }
    PACKED_OP T xor_(T a, T b) { return _mm512_xor_si512(a, b); }
    PACKED_OP T andnot(T a, T b) { return _mm512_andnot_si512(a, b); }
    // (c << 1) | (previous >> 63) and (c >> 1) | (next << 63) as one three-input operation each.
    PACKED_OP T west(T c, const Word* p) {
        return _mm512_ternarylogic_epi64(_mm512_slli_epi64(c, 1), _mm512_srli_epi64(load(p - 1), 63), zero(), 0xFC);
    }
    PACKED_OP T east(T c, const Word* p) {
        return _mm512_ternarylogic_epi64(_mm512_srli_epi64(c, 1), _mm512_slli_epi64(load(p + 1), 63), zero(), 0xFC);
    }
    PACKED_OP T xor3(T a, T b, T c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }
    PACKED_OP T maj(T a, T b, T c) { return _mm512_ternarylogic_epi64(a, b, c, 0xE8); }
    // s ? b : a: (A & B) | (~A & C) with s, b, a as A, B, C.
    PACKED_OP T mux(T s, T a, T b) { return _mm512_ternarylogic_epi64(s, b, a, 0xCA); }
    PACKED_OP T xorAnd(T a, T b, T c) { return _mm512_ternarylogic_epi64(a, b, c, 0x78); }
    PACKED_OP T andXor(T a, T b, T c) { return _mm512_ternarylogic_epi64(a, b, c, 0x60); }
    PACKED_OP T orAnd(T a, T b, T c) { return _mm512_ternarylogic_epi64(a, b, c, 0xF8); }
    PACKED_OP T andXnor(T a, T b, T c) { return _mm512_ternarylogic_epi64(a, b, c, 0x90); }
    PACKED_OP bool isZero(T a) { return _mm512_test_epi64_mask(a, a) == 0; }
    PACKED_OP Acc zeroAcc() { return zero(); }
    PACKED_OP Acc addCount(Acc acc, T v) { return _mm512_add_epi64(acc, _mm512_popcnt_epi64(v)); }
    PACKED_OP std::int64_t total(Acc acc) { return _mm512_reduce_add_epi64(acc); }
};

#include "automata/BitKernels.h"

// 64 cells a vector, one word of bits each by a byte test; the last cells by a masked load.
PACKED_TARGET bool packRowAvx512(const Cell* cells, int columns, int states, int plane, Word* words) {
    const __m512i limit = _mm512_set1_epi8(static_cast<char>(states));
    const __m512i bit = _mm512_set1_epi8(static_cast<char>(1 << plane));
    __mmask64 bad = 0;
    for (int c = 0; c < columns; c += 64) {
        const int left = columns - c;
        const __mmask64 take = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(take, cells + c);
        bad |= _mm512_mask_cmpge_epu8_mask(take, v, limit);
        words[c / kWordBits] = _mm512_test_epi8_mask(v, bit);
    }
    return bad == 0;
}

// 64 cells a vector: each plane's bits select the bytes that take its state.
PACKED_TARGET void unpackRowAvx512(const Word* const* planes, int planeCount, int columns, Cell* cells) {
    for (int c = 0; c < columns; c += 64) {
        __m512i v = _mm512_setzero_si512();
        for (int k = 0; k < planeCount; ++k)
            v = _mm512_mask_mov_epi8(v, planes[k][c / kWordBits], _mm512_set1_epi8(static_cast<char>(k + 1)));
        const int left = columns - c;
        const __mmask64 put = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        _mm512_mask_storeu_epi8(cells + c, put, v);
    }
}

}  // namespace

const PackedKernels kAvx512Kernels{stepAny<Avx512Words>, stepChoosingAny<Avx512Words>, packRowAvx512,
                                   unpackRowAvx512};

}  // namespace automata::detail

#else

namespace automata::detail {
const PackedKernels kAvx512Kernels = kPortableKernels;
}

#endif
