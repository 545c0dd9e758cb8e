// Run-length encoded pattern files (RLE), read and written as Golly and other Life programs do.
#pragma once

#include "automata/Grid.h"
#include "support/Result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace patterns {

/// A pattern as read: row 0 is the first (top) row written in the file.
struct RlePattern {
    automata::Grid cells;  ///< x columns by y rows from the header, codes 0 .. states - 1
    std::string rule;      ///< the header's rule without any bounded-grid suffix (":T..", ":P.."), trimmed; empty when none
};

/// Reads a whole RLE text: the pattern, or one short sentence naming why there is none. `states` is 2 (Life-like: `b`/`.` dead, `o`/`A` alive) or 3 (the
/// excitable medium as a three-state Generations rule: `.`/`b` rest, `A`/`o` excited, `B`
/// refractory). Comment lines (`#`) and blank lines may stand anywhere; white space and line
/// ends in the body are ignored wherever they stand, even inside a run item that a writer split
/// at a line end; CR LF, CR and LF line ends are all read. A text that ends without the final `!`
/// is read as if it were there. Trailing row ends below the last row are ignored. Refuses, with
/// the grid never allocated, a missing or malformed header, a size that is not positive or
/// exceeds `automata::kMaxCells`, a row longer than x, cells below row y, run counts of 0 or too
/// large for an int, a count with no tag after it, and any character that is not a cell of
/// `states` or a tag.
support::Result<RlePattern> readRle(std::string_view text, int states);

/// The size of an RLE pattern, as its header line gives it.
struct RleSize {
    int columns = 0;  ///< x
    int rows = 0;     ///< y
    std::size_t headerEnd = 0;  ///< the bytes up to the end of the header line
};

/// Reads only the comment lines and the header line at the start of an RLE text, so that a
/// pattern too large for a lattice is refused before its body is read at all. Refuses as
/// `readRle` does a missing or malformed header or a size out of bounds; a text that ends before
/// its header is refused as having none.
support::Result<RleSize> readRleSize(std::string_view text);

/// The most bytes of body that `readRle` reads for a pattern of `size`: one for each cell and
/// each row end twice over, besides comment lines of up to `kRleCommentAllowance` bytes in all.
/// No pattern the suite or another program writes needs more; a longer text is refused unread.
std::size_t rleTextBound(const RleSize& size);
inline constexpr std::size_t kRleCommentAllowance = std::size_t{1} << 20;

/// The whole grid (x = columns, y = rows; row 0 written first) with `rule` and the torus suffix:
/// header "x = <columns>, y = <rows>, rule = <rule>:T<columns>,<rows>", body lines of at most
/// 70 characters, ending "!" and a newline. A bounded-grid suffix already in `rule` is replaced;
/// an empty `rule` leaves the header at "x = <columns>, y = <rows>". Cells must lie in
/// 0 .. states - 1; 2 states are written `b`/`o`, 3 states `.`/`A`/`B`. Each of `comments` is
/// written before the header as a "#C" line (line breaks in one become spaces).
std::string writeRle(const automata::Grid& grid, std::string_view rule, int states,
                     std::span<const std::string> comments = {});

/// Longest line `writeRle` writes, as Golly keeps them.
inline constexpr std::size_t kRleLineLength = 70;

}  // namespace patterns
