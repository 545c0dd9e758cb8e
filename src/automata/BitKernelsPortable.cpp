// The bit-sliced kernels one 64-bit word at a time, for every processor.
#include "automata/BitPlanes.h"

#include <bit>

namespace automata::detail {
namespace {

#define PACKED_TARGET

// One word behind the same interface as the vector types, so the same kernel templates run on
// plain integers.
struct Words64 {
    using T = Word;
    using Acc = std::int64_t;
    static constexpr int kWords = 1;
    static T load(const Word* p) { return *p; }
    static void store(Word* p, T v) { *p = v; }
    static T set1(Word v) { return v; }
    static T zero() { return 0; }
    static T ones() { return ~Word{0}; }
    static T and_(T a, T b) { return a & b; }
    static T or_(T a, T b) { return a | b; }
    static T xor_(T a, T b) { return a ^ b; }
    static T andnot(T a, T b) { return ~a & b; }
    // Column c moves to bit c + 1, so each bit then shows its left neighbour; bit 0 takes the top
    // bit of the word before. At the first word of a row that is the guard bit guardRow puts
    // there.
    static T west(T c, const Word* p) { return (c << 1) | (p[-1] >> 63); }
    static T east(T c, const Word* p) { return (c >> 1) | (p[1] << 63); }
    static T xor3(T a, T b, T c) { return a ^ b ^ c; }
    // The carry of a full adder: if a and b agree they decide, otherwise c does.
    static T maj(T a, T b, T c) { return (a & b) | (c & (a ^ b)); }
    static T mux(T s, T a, T b) { return a ^ ((a ^ b) & s); }
    static T xorAnd(T a, T b, T c) { return a ^ (b & c); }
    static T andXor(T a, T b, T c) { return a & (b ^ c); }
    static T orAnd(T a, T b, T c) { return a | (b & c); }
    static T andXnor(T a, T b, T c) { return a & ~(b ^ c); }
    static bool isZero(T a) { return a == 0; }
    static Acc zeroAcc() { return 0; }
    static Acc addCount(Acc acc, T v) { return acc + std::popcount(v); }
    static std::int64_t total(Acc acc) { return acc; }
};

#include "automata/BitKernels.h"

}  // namespace

// The table kernelsOf falls back on, and the one that needs no processor check.
const PackedKernels kPortableKernels{stepAny<Words64>, stepChoosingAny<Words64>, packRowPortable, unpackRowPortable};

}  // namespace automata::detail
