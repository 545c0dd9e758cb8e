/*
 * Picks the widest bit-sliced kernels the processor can run and forwards packed steps and row
 * conversions to them through tables of function pointers. packedPath gives the narrower of the
 * detected width and a process-wide atomic limit; the dispatchers take a path as given and do not
 * check it again. The portable conversions treat eight cells as the bytes of one 64-bit integer,
 * then finish the row cell by cell. The AVX2 table also uses them, for row ends and for unpacking.
 */
#include "automata/BitPlanes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace automata {

namespace {

// Detected on the first call and kept, since the answer cannot change while the program runs.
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

// The widest value means no limit, as packedPath takes the minimum.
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

// Relies on the enumerators standing from narrowest to widest, as does the minimum in packedPath.
bool canRunPacked(PackedPath path) { return path <= widestPacked(); }

PackedPath packedPath() { return std::min(widestPacked(), packedLimit.load(std::memory_order_relaxed)); }

// The exchange keeps the limit in force before, so limits nest; they must end in reverse order for
// the right one to come back.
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

bool packBits(PackedPath path, const Cell* cells, int columns, int states, int plane, Word* words) {
    return kernelsOf(path).packRow(cells, columns, states, plane, words);
}

void unpackBits(PackedPath path, const Word* const* planes, int planeCount, int columns, Cell* cells) {
    kernelsOf(path).unpackRow(planes, planeCount, columns, cells);
}

namespace {

// Eight bits as eight bytes 0 or 1, bit i in byte i.
std::uint64_t spread(unsigned eight) {
    // The product copies the eight bits into every byte and the mask keeps bit i in byte i. The
    // addend lifts a kept bit to exactly 0x80 without carrying into the next byte: 0x01 + 0x7F in
    // byte 0, 0x02 + 0x7E in byte 1. So 5 gives ones in bytes 0 and 2.
    const std::uint64_t each = (eight * 0x0101010101010101ULL) & 0x8040201008040201ULL;
    return ((each + 0x00406070787C7E7FULL) & 0x8080808080808080ULL) >> 7;
}

// Bit c of a row of words.
unsigned bitAt(const Word* words, int c) { return static_cast<unsigned>(words[c / kWordBits] >> (c % kWordBits)) & 1u; }

}  // namespace

bool detail::packRowPortable(const Cell* cells, int columns, int states, int plane, Word* words) {
    // State 1 is the odd codes of 0..2 and state 2 the codes with bit 1 set: eight cells at a
    // time, each byte's bit gathered by one multiplication into a byte of bits. A byte b is
    // outside the states when b >= states unsigned, which b + (0x80 - states) shows in its top bit.
    const std::uint64_t outside = (0x80u - static_cast<unsigned>(states)) * 0x0101010101010101ULL;
    std::uint64_t bad = 0;
    for (int w = 0; w * kWordBits < columns; ++w) {
        Word bits = 0;
        const int base = w * kWordBits;
        // The last word may be partly filled: with 100 columns the second has 36 cells, four
        // groups of eight and four single ones, and its higher bits stay 0.
        const int end = std::min(kWordBits, columns - base);
        int b = 0;
        for (; b + 8 <= end; b += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, cells + base + b, sizeof eight);
            // With 3 states each byte gets 0x7D added: 2 gives 0x7F and passes, 3 gives 0x80. The
            // plain `eight` catches bytes whose sum wraps, such as 0x83; their carry can only
            // disturb a row already refused.
            bad |= eight | (eight + outside);
            // Byte i's bit stands at 8i, and the factor's bit 56 - 7i moves it to 56 + i, so the
            // top byte holds the eight bits in cell order.
            bits |= ((((eight >> plane) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56) << b;
        }
        for (; b < end; ++b) {
            const auto code = static_cast<unsigned char>(cells[base + b]);
            // Sets a top bit as the groups do, so one test at the end covers both loops.
            if (code >= static_cast<unsigned>(states)) bad |= 0x80;
            bits |= Word{(code >> plane) & 1u} << b;
        }
        words[w] = bits;
    }
    return (bad & 0x8080808080808080ULL) == 0;
}

void detail::unpackRowPortable(const Word* const* planes, int planeCount, int columns, Cell* cells) {
    int c = 0;
    for (; c + 8 <= columns; c += 8) {
        std::uint64_t eight = 0;
        // The state numbers are OR-ed, so planes must not share a bit: states 1 and 2 in one cell
        // would read as 3.
        for (int k = 0; k < planeCount; ++k)
            eight |= spread(static_cast<unsigned>(planes[k][c / kWordBits] >> (c % kWordBits)) & 0xFFu) *
                     static_cast<unsigned>(k + 1);
        std::memcpy(cells + c, &eight, sizeof eight);
    }
    for (; c < columns; ++c) {
        Cell state = 0;
        for (int k = 0; k < planeCount; ++k)
            if (bitAt(planes[k], c)) state = static_cast<Cell>(k + 1);
        cells[c] = state;
    }
}

// Here planes may share bits, as each is one binary digit: a count of 5 has its bit in planes 0
// and 2. A count must fit a byte, so at most 8 planes.
void unpackWeighted(const Word* const* planes, int planeCount, int columns, std::uint8_t* counts) {
    int c = 0;
    for (; c + 8 <= columns; c += 8) {
        std::uint64_t eight = 0;
        for (int b = 0; b < planeCount; ++b)
            eight |= spread(static_cast<unsigned>(planes[b][c / kWordBits] >> (c % kWordBits)) & 0xFFu) << b;
        std::memcpy(counts + c, &eight, sizeof eight);
    }
    for (; c < columns; ++c) {
        unsigned count = 0;
        for (int b = 0; b < planeCount; ++b) count |= bitAt(planes[b], c) << b;
        counts[c] = static_cast<std::uint8_t>(count);
    }
}

}  // namespace automata
