#include "automata/ByteShuffle.h"

namespace automata {

bool canShuffleBytes() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The feature query needs the processor model read first when it runs before main.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

bool canShuffleWideBytes() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    // The query also asks whether the system saves the 256-bit registers, without which
    // AVX2 is not usable even on a processor that has it.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace automata
