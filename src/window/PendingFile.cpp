/*
 * Keeps what a check found out about a configuration file, and compares it with the medium, memory
 * depth and screen of a planned start. Each comparison returns an empty result on success or a
 * sentence fit to show the user.
 */
#include "window/PendingFile.h"

#include <cstdint>
#include <string>

namespace window {

PendingFile PendingFile::checked(const QString& path, const automata::FileCheck& check) {
    return {path, check.fileType, check.tau, check.rows, check.columns};
}

support::Result<> PendingFile::matches(int medium, int tau) const {
    if (medium != kind)
        return support::fail(kind == automata::kMemoryFile
                                 ? "The file holds a lattice with memory; the medium without memory is chosen."
                                 : "The file holds a lattice without memory; the medium with memory is chosen.");
    // Depth counts only between two memory files' worth of states; a plain file passes with
    // whatever `tau` is given.
    if (kind == automata::kMemoryFile && this->tau != tau)
        return support::fail("The file remembers " + std::to_string(this->tau) + " states; tau is set to " +
                             std::to_string(tau) + ".");
    return {};
}

support::Result<> PendingFile::fitsScreen(int cellSize, QSize screen) const {
    // Widened to 64 bits before multiplying, since the product can pass the int range: 100000 rows
    // at 30000 pixels make 3000000000.
    const std::int64_t height = std::int64_t{rows} * cellSize;
    const std::int64_t width = std::int64_t{columns} * cellSize;
    if (height <= screen.height() && width <= screen.width()) return {};
    return support::fail("At " + std::to_string(cellSize) + " pixels a cell its picture is " + std::to_string(width) +
                         " pixels wide and " + std::to_string(height) + " high; the screen is " +
                         std::to_string(screen.width()) + " wide and " + std::to_string(screen.height()) + " high.");
}

}  // namespace window
