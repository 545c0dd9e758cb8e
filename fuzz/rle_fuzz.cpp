// The RLE pattern reader for both automata: a text is refused with a reason, or read as a
// pattern whose cells and rule come back unchanged through the writer.
#include "FuzzSupport.h"
#include "patterns/Rle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using fuzz::require;

// Patterns above this many cells are read but not written back, and kept out of the corpus:
// a header can ask for a 64 MiB grid in twenty bytes, and mutating such inputs would spend the
// run allocating instead of exploring the reader.
constexpr std::size_t kRoundTripCells = std::size_t{1} << 16;

// False when the input is one the corpus is better without.
bool roundTrip(std::string_view text, int states) {
    const support::Result<patterns::RlePattern> read = patterns::readRle(text, states);
    if (!read) {
        require(!read.error().empty(), "a refused pattern without a reason");
        return true;
    }
    require(read.error().empty(), "a pattern read with a reason for refusing it");
    const patterns::RlePattern& pattern = *read;
    fuzz::countCells(pattern.cells, states);
    if (pattern.cells.size() > kRoundTripCells) return false;

    const std::string written = patterns::writeRle(pattern.cells, pattern.rule, states);
    // Body lines keep to the length other Life programs expect; the header may be longer.
    const std::size_t body = written.find('\n') + 1;
    for (std::size_t start = body; start < written.size();) {
        const std::size_t end = written.find('\n', start);
        require(end != std::string::npos, "a written pattern does not end its last line");
        require(end - start <= patterns::kRleLineLength, "a written body line is too long");
        start = end + 1;
    }

    const support::Result<patterns::RlePattern> back = patterns::readRle(written, states);
    require(back.ok(), "a written pattern does not read back");
    require(back->cells == pattern.cells, "a written pattern reads back with other cells");
    require(back->rule == pattern.rule, "a written pattern reads back with another rule");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool life = roundTrip(text, 2);
    const bool excitable = roundTrip(text, 3);
    return life && excitable ? 0 : -1;
}
