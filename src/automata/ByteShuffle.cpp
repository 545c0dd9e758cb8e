#include "automata/ByteShuffle.h"

#include <algorithm>
#include <atomic>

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

namespace {

VectorPath widest() {
    static const VectorPath path = canShuffleWideBytes() ? VectorPath::kAvx2
                                   : canShuffleBytes()   ? VectorPath::kSsse3
                                                         : VectorPath::kPortable;
    return path;
}

// The widest path a VectorPathLimit allows; the widest there is when none is in force.
std::atomic<VectorPath> limit{VectorPath::kAvx2};

}  // namespace

bool canRun(VectorPath path) { return path <= widest(); }

VectorPath vectorPath() { return std::min(widest(), limit.load(std::memory_order_relaxed)); }

VectorPathLimit::VectorPathLimit(VectorPath path) : previous_(limit.exchange(path)) {}

VectorPathLimit::~VectorPathLimit() { limit.store(previous_); }

}  // namespace automata
