// The synchronous step over a torus shared by both automata, made in place: each cell's
// neighbourhood is read from sums taken before its row is overwritten, and a row rule writes
// the next states of a whole row at once.
#pragma once

#include "automata/ByteShuffle.h"
#include "automata/Grid.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TORUS_STEP_AVX2 1
#include <immintrin.h>
#endif

namespace automata {

/// The neighbourhood of one row before the step: for every column j, how many of the cells at
/// columns j-1, j and j+1 (wrapping) of the row above, of the row itself and of the row below
/// have their lowest bit set. A cell's own bit is in `mid`, so up[j] + mid[j] + down[j] is the
/// count over its whole 3 × 3 block, itself included.
struct RowSums {
    const std::uint8_t* up;
    const std::uint8_t* mid;
    const std::uint8_t* down;
    int columns;
    /// Every code of the row ORed together with its lowest bit cleared: 0 exactly when the
    /// row holds only the codes 0 and 1. Taken only for a step that asks for it, else 0.
    std::uint8_t midUpperBits;

    /// The sums of the columns from `first` on, for a kernel that leaves a row's last cells
    /// to another.
    RowSums from(int first) const {
        return {up + first, mid + first, down + first, columns - first, midUpperBits};
    }
};

/// One row of a cell history (automata::MemoryHistory) as the row steps with memory read and
/// write it: the row's newest entries, from which a cell may take its state; the row of the
/// entry the next states replace; and the same row of the planes that count, for each state s
/// in 1..States-1, how many entries of each cell's history hold s. Writing next states `now`
/// over the entries keeps the counts: counts[s-1][j] += (now[j] == s) - (entry[j] == s).
/// A null `entry` asks a row step for the grid alone.
///
/// A `packed` row (three states, at a depth of at most kPackedTau) keeps both counts in the one
/// plane counts[0], state 1's in the low four bits of each byte and state 2's in the high four
/// (counts[1] is null): a byte read and one written fewer per cell and step. Since
/// count1 + count2 <= tau <= 15, the byte is count1 + 16 * count2, and whole-byte sums and
/// differences of such values keep the two counts apart.
template <int States>
struct HistoryRow {
    const Cell* newest = nullptr;
    Cell* entry = nullptr;
    std::array<std::uint8_t*, States - 1> counts{};
    /// How far the same column of the next row lies in every plane, for the vector steps to
    /// ask for it ahead of use; 0 on the last row.
    std::ptrdiff_t ahead = 0;
    bool packed = false;

    /// The deepest history whose counts a packed row holds.
    static constexpr int kPackedTau = 15;

    /// The same row from column `first` on, for a kernel that leaves a row's last cells to
    /// another.
    HistoryRow from(int first) const {
        HistoryRow rest = *this;
        if (newest) rest.newest += first;
        if (entry) rest.entry += first;
        for (std::uint8_t*& count : rest.counts)
            if (count) count += first;
        return rest;
    }
};

/// What state `code` adds to a packed count byte: 1 for state 1, 16 for state 2, 0 for every
/// other code, which counts as state 0.
constexpr std::uint8_t packedCountOf(Cell code) {
    return static_cast<std::uint8_t>((code == 1) + 16 * (code == 2));
}

/// The choice a row step with memory may make alongside its own row: the states the cells of
/// another row take from their history `from`, written into `out`, as the memory's function
/// `type` at depth `tau` chooses.
template <int States>
struct RowChoice {
    Cell* out;
    HistoryRow<States> from;
    int type;
    int tau;
};

/// Writes the `n` cells at `now` over the entries of `into` (which must not overlap them),
/// keeping its counts; one cell at a time, in a loop the compiler vectorises.
template <int States>
void pushRow(const Cell* __restrict now, const HistoryRow<States>& into, std::size_t n) {
    Cell* __restrict old = into.entry;
    std::uint8_t* __restrict c1 = into.counts[0];
    if constexpr (States == 2) {
        for (std::size_t x = 0; x < n; ++x) {
            c1[x] = static_cast<std::uint8_t>(c1[x] + (now[x] == 1) - (old[x] == 1));
            old[x] = now[x];
        }
    } else if (into.packed) {
        static_assert(States == 3, "history counts written for two and three states");
        for (std::size_t x = 0; x < n; ++x) {
            c1[x] = static_cast<std::uint8_t>(c1[x] + packedCountOf(now[x]) - packedCountOf(old[x]));
            old[x] = now[x];
        }
    } else {
        std::uint8_t* __restrict c2 = into.counts[1];
        for (std::size_t x = 0; x < n; ++x) {
            c1[x] = static_cast<std::uint8_t>(c1[x] + (now[x] == 1) - (old[x] == 1));
            c2[x] = static_cast<std::uint8_t>(c2[x] + (now[x] == 2) - (old[x] == 2));
            old[x] = now[x];
        }
    }
}

namespace detail {

/// Two versions of takeTripleSums that give the same sums: a portable one the compiler
/// vectorises for every processor, and one with AVX2, 32 columns per vector, for processors
/// that have it (automata::vectorPath).
template <bool UpperBits>
std::uint8_t takeTripleSumsPortable(const Cell* __restrict row, std::uint8_t* __restrict sums, int columns) {
    auto bit = [row](int j) { return static_cast<std::uint8_t>(row[j] & 1); };
    const int last = columns - 1;
    sums[0] = static_cast<std::uint8_t>(bit(last) + bit(0) + bit(1));
    std::uint8_t upper = 0;
    for (int j = 1; j < last; ++j) {
        sums[j] = static_cast<std::uint8_t>(bit(j - 1) + bit(j) + bit(j + 1));
        if constexpr (UpperBits) upper |= static_cast<std::uint8_t>(row[j]);
    }
    sums[last] = static_cast<std::uint8_t>(bit(last - 1) + bit(last) + bit(0));
    if constexpr (UpperBits) upper |= static_cast<std::uint8_t>(row[0] | row[last]);
    // The lowest bits, ORed in with the rest, are cleared once at the end.
    return static_cast<std::uint8_t>(upper & ~1);
}

#if TORUS_STEP_AVX2

template <bool UpperBits>
__attribute__((target("avx2"))) std::uint8_t takeTripleSumsAvx2(const Cell* row, std::uint8_t* sums,
                                                                int columns) {
    // A vector of sums at columns j..j+31 reads the row from j-1 to j+32, so the columns that
    // do not wrap take whole vectors from a row of 34 columns on.
    constexpr int kWidth = 32;
    if (columns < kWidth + 2) return takeTripleSumsPortable<UpperBits>(row, sums, columns);
    const int last = columns - 1;
    const __m256i one = _mm256_set1_epi8(1);
    __m256i upper = _mm256_setzero_si256();
    auto sumsAt = [&](int j) __attribute__((target("avx2"))) {
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + j - 1));
        const __m256i centre = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + j));
        const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + j + 1));
        const __m256i sum = _mm256_add_epi8(_mm256_add_epi8(_mm256_and_si256(left, one), _mm256_and_si256(centre, one)),
                                            _mm256_and_si256(right, one));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + j), sum);
        if constexpr (UpperBits) upper = _mm256_or_si256(upper, centre);
    };
    // The first and last vectors of columns that do not wrap, then those in between at
    // multiples of 32, where the row step reads them: a read that finds the one write it
    // matches takes the sums straight from it, while one across two writes waits until both
    // have reached the cache. The sums go to their own row, so vectors may overlap: the columns
    // taken twice get the same sums twice.
    sumsAt(1);
    sumsAt(last - kWidth);
    for (int j = kWidth; j + kWidth <= last; j += kWidth) sumsAt(j);
    std::uint8_t inner = 0;
    if constexpr (UpperBits) {
        __m128i folded = _mm_or_si128(_mm256_castsi256_si128(upper), _mm256_extracti128_si256(upper, 1));
        folded = _mm_or_si128(folded, _mm_srli_si128(folded, 8));
        folded = _mm_or_si128(folded, _mm_srli_si128(folded, 4));
        folded = _mm_or_si128(folded, _mm_srli_si128(folded, 2));
        folded = _mm_or_si128(folded, _mm_srli_si128(folded, 1));
        inner = static_cast<std::uint8_t>(_mm_cvtsi128_si32(folded));
    }
    // The SSE code that runs next slows several times over while the upper halves of the
    // 256-bit registers are dirty, and GCC does not always clear them itself.
    _mm256_zeroupper();
    auto bit = [row](int j) { return static_cast<std::uint8_t>(row[j] & 1); };
    sums[0] = static_cast<std::uint8_t>(bit(last) + bit(0) + bit(1));
    sums[last] = static_cast<std::uint8_t>(bit(last - 1) + bit(last) + bit(0));
    if constexpr (UpperBits) return static_cast<std::uint8_t>((inner | row[0] | row[last]) & ~1);
    return 0;
}

#else

template <bool UpperBits>
std::uint8_t takeTripleSumsAvx2(const Cell* row, std::uint8_t* sums, int columns) {
    return takeTripleSumsPortable<UpperBits>(row, sums, columns);
}

#endif

}  // namespace detail

/// Writes into `sums` (`columns` entries, at least 2) how many of row[j-1], row[j] and
/// row[j+1], columns wrapping, have their lowest bit set. With `UpperBits`, returns every code
/// of the row ORed together with its lowest bit cleared; otherwise 0.
template <bool UpperBits>
std::uint8_t takeTripleSums(const Cell* row, std::uint8_t* sums, int columns) {
    if (vectorPath() == VectorPath::kAvx2) return detail::takeTripleSumsAvx2<UpperBits>(row, sums, columns);
    return detail::takeTripleSumsPortable<UpperBits>(row, sums, columns);
}

/// Space for the sums of `stepInPlace`, sized once per lattice size so that a step allocates
/// nothing: five rows of sums, a few bytes per column whatever the number of rows.
class TorusScratch {
public:
    void resize(int columns) {
        columns_ = columns;
        sums_.assign(static_cast<std::size_t>(kRows) * static_cast<std::size_t>(columns), 0);
    }
    int columns() const { return columns_; }
    std::uint8_t* row(int k) { return sums_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(columns_); }

    static constexpr int kRows = 5;

private:
    int columns_ = 0;
    LineVector<std::uint8_t> sums_;
};

/// One synchronous step of `grid` (empty, or at least 2 × 2) in place; `UpperBits` says
/// whether `stepRow` reads RowSums::midUpperBits. Every row is prepared, which may rewrite its
/// cells, before any of its cells is read as a neighbour; then `stepRow(r, grid[r], sums,
/// alongside)` writes row r's next states over it, reading the neighbourhood only from `sums`
/// (see RowSums), which hold the prepared states of rows r-1, r and r+1. Rows are stepped from
/// row 0 on, each while it is still warm.
///
/// Rows 0, 1 and the last are prepared by `prepareRow(r)` before the first step; every other
/// row, two below the row stepped, by `stepRow` itself, which gets that row as `alongside` (-1
/// when there is none) and prepares it as `prepareRow` would, in the same pass over the columns
/// if it likes: the preparation's reads from memory then overlap the step's work.
///
/// The sums of a row are taken once and serve the rows above, at and below it. The last row's
/// sums are taken before row 0 is overwritten, and row 0's are kept for the last row, so the
/// step reads the whole old generation although it writes over it. A row is prepared a row
/// before its sums are taken: the sums read it across the vectors it was written in, which
/// waits for those writes to land unless other work comes between.
template <bool UpperBits, class PrepareRow, class StepRow>
void stepInPlace(Grid& grid, TorusScratch& scratch, PrepareRow prepareRow, StepRow stepRow) {
    const int rows = grid.rows();
    const int columns = grid.columns();
    // A lattice never sized has nothing to step.
    if (grid.size() == 0) return;
    assert(rows >= 2 && columns >= 2 && "a torus step needs two rows and two columns");
    assert(scratch.columns() == columns && "the scratch is sized with the grid");

    std::uint8_t* first = scratch.row(0);
    std::uint8_t* last = scratch.row(1);
    std::uint8_t* rolling[3] = {scratch.row(2), scratch.row(3), scratch.row(4)};
    prepareRow(0);
    const std::uint8_t firstUpper = takeTripleSums<UpperBits>(grid[0], first, columns);
    prepareRow(rows - 1);
    const std::uint8_t lastUpper = takeTripleSums<UpperBits>(grid[rows - 1], last, columns);
    if (1 < rows - 1) prepareRow(1);

    RowSums sums{last, first, nullptr, columns, firstUpper};
    std::uint8_t downUpper = 0;
    int next = 0;
    for (int r = 0; r < rows; ++r) {
        const int below = r + 1;
        if (below == rows) {
            sums.down = first;
            downUpper = firstUpper;
        } else if (below == rows - 1) {
            sums.down = last;
            downUpper = lastUpper;
        } else {
            // The rolling row now free held the sums of row r-2, which no row needs any more.
            std::uint8_t* free = rolling[next];
            next = next == 2 ? 0 : next + 1;
            downUpper = takeTripleSums<UpperBits>(grid[below], free, columns);
            sums.down = free;
        }
        // The sums are written before the preparation's writes, which may wait for memory, so
        // the step's reads of them do not wait too.
        const int alongside = below + 1 < rows - 1 ? below + 1 : -1;
        stepRow(r, grid[r], sums, alongside);
        sums.up = sums.mid;
        sums.mid = sums.down;
        sums.midUpperBits = downUpper;
    }
}

/// Adds to `counters[s]` the number of cells of `row` in state s, for s in 0..States-1.
/// Codes outside that range are not counted.
template <int States>
void countStates(std::span<const Cell> row, std::array<int, States>& counters) {
    for (int s = 0; s < States; ++s) {
        int count = 0;
        for (Cell c : row) count += (c == s);
        counters[static_cast<std::size_t>(s)] += count;
    }
}

}  // namespace automata
