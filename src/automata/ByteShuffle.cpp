#include "ByteShuffle.h"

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

}  // namespace automata
