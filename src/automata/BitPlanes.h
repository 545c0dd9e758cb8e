// BitPlanes: lattices one bit per cell and the bit-sliced row kernels that step them, for the
// packed engine (automata::PackedLattice).
#pragma once

#include "automata/Grid.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace automata {

using Word = std::uint64_t;

/// The versions of the bit-sliced kernels, narrowest first: one 64-bit word at a time, four
/// with AVX2, eight with AVX-512. They give the same bits.
enum class PackedPath { kPortable, kAvx2, kAvx512 };

/// Whether this processor can run `path`.
bool canRunPacked(PackedPath path);

/// The version the packed kernels run: the widest this processor has, unless a PackedPathLimit
/// holds them to a narrower one.
PackedPath packedPath();

/// While it lives, the packed kernels run no wider than `path`, so that a test can hold every
/// version against the byte lattices. Process-wide: not for use while another thread steps.
class PackedPathLimit {
public:
    explicit PackedPathLimit(PackedPath path);
    ~PackedPathLimit();
    PackedPathLimit(const PackedPathLimit&) = delete;
    PackedPathLimit& operator=(const PackedPathLimit&) = delete;

private:
    PackedPath previous_;
};

/// Cells per word, and words a row is padded to: a whole AVX-512 vector, so that no kernel
/// needs a tail loop.
inline constexpr int kWordBits = 64;
inline constexpr int kRowWordMultiple = 8;

/// The shape every plane of one packed lattice shares. A row is `words` words (a multiple of
/// kRowWordMultiple), column c in bit c % 64 of word c / 64; the bits from `columns` on are
/// padding, 0 in every plane the kernels write.
struct PlaneShape {
    int columns = 0;
    int rows = 0;
    int words = 0;

    static PlaneShape of(int columns, int rows) {
        const int used = (columns + kWordBits - 1) / kWordBits;
        return {columns, rows, (used + kRowWordMultiple - 1) / kRowWordMultiple * kRowWordMultiple};
    }
    std::size_t planeWords() const { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(words); }
    /// Row stride of a plane the step reads neighbours from: a gap of a whole vector between
    /// rows holds the wrapped-around bits, so that rows stay aligned.
    std::ptrdiff_t guardedStride() const { return words + kRowWordMultiple; }
    std::size_t guardedWords() const {
        return static_cast<std::size_t>(kRowWordMultiple) + static_cast<std::size_t>(rows) * static_cast<std::size_t>(guardedStride());
    }
};

/// Which of the block counts 0..9 (the live cells of a 3 × 3 block, the cell itself included)
/// give a live cell: `dead` for a cell that is not alive (or excited) now, `alive` for one that
/// is; each entry 0 or all ones.
struct BlockTables {
    std::array<Word, 10> dead{};
    std::array<Word, 10> alive{};
};

/// The planes of one step: the lattice's state planes (`States` - 1: the living, or the excited
/// and the refractory cells) as read, in guarded rows, and as written. With `countBits` above 0
/// the written planes are the history's oldest entries: each word is read before it is written
/// over, and `counts[k]` (countBits planes of `countPlane` words each, bit b of every count in
/// plane b) count how many entries of each cell hold state k + 1.
struct StepPlanes {
    std::array<const Word*, 2> in{};
    std::ptrdiff_t inStride = 0;
    std::array<Word*, 2> out{};
    std::ptrdiff_t outStride = 0;
    std::array<Word*, 2> counts{};
    std::size_t countPlane = 0;
    int countBits = 0;
    const Word* tailMask = nullptr;  ///< one row's words: the bits of real columns set
    /// Six rows of words for a step with memory to keep triple sums in.
    Word* scratch = nullptr;
};

/// The choices of a memory, as the kernels make them.
enum class ChoiceKind {
    kMost,   ///< the most frequent state; a tie keeps the newest entry (Life) or goes to the lower state
    kLeast,  ///< the least frequent
    kEven,   ///< Life: alive for an even living count
    kKeep,   ///< Life: the newest entry
    kRest,   ///< excitable: rest
};

/// The planes of one choice: the counts and newest entries of the history (rows of `words`
/// words), and the state planes the choice writes (guarded rows). With three states, all three
/// counts equal keeps the newest entry whatever the kind.
struct ChoicePlanes {
    std::array<const Word*, 2> counts{};
    std::size_t countPlane = 0;
    int countBits = 0;
    std::array<const Word*, 2> newest{};
    std::array<Word*, 2> out{};
    std::ptrdiff_t outStride = 0;
    const Word* tailMask = nullptr;
};

/// Puts the wrapped-around bits beside a row of a plane the step reads neighbours from: before
/// it, in bit 63, the bit of its last column (the left neighbour of column 0); right after its
/// last column, the bit of column 0. The kernels' shifts then wrap the torus round.
inline void guardRow(Word* row, int columns) {
    const int last = columns - 1;
    const Word first = row[0] & 1;
    row[-1] = ((row[last / kWordBits] >> (last % kWordBits)) & 1) << 63;
    Word& after = row[columns / kWordBits];
    const int bit = columns % kWordBits;
    after = (after & ~(Word{1} << bit)) | (first << bit);
}

/// One step of a lattice with `states` (2 or 3) states by the bit-sliced kernels of `path`:
/// Life-like (`tables.dead` and `alive`), or excitable (a resting cell fires by `tables.dead`,
/// an excited one turns refractory, every other one rests). Answers how many cells each
/// written plane holds.
std::array<std::int64_t, 2> packedStep(PackedPath path, int states, const PlaneShape& shape, const StepPlanes& planes,
                                       const BlockTables& tables);

/// A step with memory: the choice of `choice.out` (which `planes.in` then read) from the history,
/// then the step of packedStep writing into the oldest entries, in one pass over the rows.
std::array<std::int64_t, 2> packedStepChoosing(PackedPath path, int states, ChoiceKind kind, int tau,
                                               const PlaneShape& shape, const ChoicePlanes& choice,
                                               const StepPlanes& planes, const BlockTables& tables);

/// Writes bit plane `plane` (0: state 1, 1: state 2) of the row of `columns` cells at `cells`
/// into `words` (whole words, the bits past the row 0). False when a cell holds a code outside
/// 0..states-1, which no plane can hold; `words` are then not all written.
bool packBits(PackedPath path, const Cell* cells, int columns, int states, int plane, Word* words);

/// Writes the row of `columns` cells from `planeCount` planes: a cell is k + 1 where plane k has
/// its bit (the planes never share one), else 0. With the planes of a count's bits instead
/// (bit b of every count in plane b), planeCount of them, writes each cell's count: the same
/// sum with weights 1, 2, 4, ... is what unpackWeighted gives.
void unpackBits(PackedPath path, const Word* const* planes, int planeCount, int columns, Cell* cells);
void unpackWeighted(const Word* const* planes, int planeCount, int columns, std::uint8_t* counts);

/// Bits the counts of a history of depth `tau` need.
constexpr int countBitsFor(int tau) {
    int bits = 1;
    while ((1 << bits) <= tau) ++bits;
    return bits;
}

namespace detail {

/// The kernels of one path, which packedStep and packedStepChoosing dispatch to.
struct PackedKernels {
    std::array<std::int64_t, 2> (*step)(int states, const PlaneShape&, const StepPlanes&, const BlockTables&);
    std::array<std::int64_t, 2> (*stepChoosing)(int states, ChoiceKind, int tau, const PlaneShape&, const ChoicePlanes&,
                                                const StepPlanes&, const BlockTables&);
    bool (*packRow)(const Cell* cells, int columns, int states, int plane, Word* words);
    void (*unpackRow)(const Word* const* planes, int planeCount, int columns, Cell* cells);
};

/// The portable conversions, which the wider ones leave their last cells to.
bool packRowPortable(const Cell* cells, int columns, int states, int plane, Word* words);
void unpackRowPortable(const Word* const* planes, int planeCount, int columns, Cell* cells);

extern const PackedKernels kPortableKernels;
extern const PackedKernels kAvx2Kernels;
extern const PackedKernels kAvx512Kernels;

}  // namespace detail

}  // namespace automata
