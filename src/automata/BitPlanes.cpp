#include "automata/BitPlanes.h"

#include <algorithm>
#include <atomic>

namespace automata {

namespace {

PackedPath widestPacked() {
    static const PackedPath path = [] {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        __builtin_cpu_init();
        // The queries also tell whether the system saves the wide registers.
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vpopcntdq"))
            return PackedPath::kAvx512;
        if (__builtin_cpu_supports("avx2")) return PackedPath::kAvx2;
#endif
        return PackedPath::kPortable;
    }();
    return path;
}

std::atomic<PackedPath> packedLimit{PackedPath::kAvx512};

const detail::PackedKernels& kernelsOf(PackedPath path) {
    switch (path) {
    case PackedPath::kAvx512: return detail::kAvx512Kernels;
    case PackedPath::kAvx2: return detail::kAvx2Kernels;
    case PackedPath::kPortable: break;
    }
    return detail::kPortableKernels;
}

}  // namespace

bool canRunPacked(PackedPath path) { return path <= widestPacked(); }

PackedPath packedPath() { return std::min(widestPacked(), packedLimit.load(std::memory_order_relaxed)); }

PackedPathLimit::PackedPathLimit(PackedPath path) : previous_(packedLimit.exchange(path)) {}

PackedPathLimit::~PackedPathLimit() { packedLimit.store(previous_); }

std::array<std::int64_t, 2> packedStep(PackedPath path, int states, const PlaneShape& shape, const StepPlanes& planes,
                                       const BlockTables& tables) {
    return kernelsOf(path).step(states, shape, planes, tables);
}

std::array<std::int64_t, 2> packedStepChoosing(PackedPath path, int states, ChoiceKind kind, int tau,
                                               const PlaneShape& shape, const ChoicePlanes& choice,
                                               const StepPlanes& planes, const BlockTables& tables) {
    return kernelsOf(path).stepChoosing(states, kind, tau, shape, choice, planes, tables);
}

}  // namespace automata
