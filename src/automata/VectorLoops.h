// VectorLoops: what the vector row steps of both automata share around their own arithmetic.
#pragma once

#include <cstddef>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace automata {

/// Asks for the line at `p` + `ahead`, which the step reads from a row later: the history's
/// planes are too large for any cache, and the processor's own look-ahead does not cover the
/// several rows a step reads and writes at once.
inline void prefetch(const void* p, std::ptrdiff_t ahead) { __builtin_prefetch(static_cast<const char*>(p) + ahead); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
/// Runs an AVX2 memory choice over the whole vectors of a row of `columns` cells: `choice(j)`
/// chooses columns j..j+63, `choice.at(j)` columns j..j+31. Answers the columns chosen, from 0.
template <class Choice>
__attribute__((target("avx2"))) int chooseWholeVectorsAvx2(const Choice& choice, int columns) {
    int j = 0;
    for (; j + 64 <= columns; j += 64) choice(j);
    if (j + 32 <= columns) {
        choice.at(j);
        j += 32;
    }
    // As after the row steps: the SSE code that follows must not find the upper halves dirty.
    _mm256_zeroupper();
    return j;
}
#endif

}  // namespace automata
