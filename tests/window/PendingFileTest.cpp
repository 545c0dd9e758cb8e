// The checks a file start makes of the file chosen with Load: its kind and depth against the
// medium, its flat picture against the screen.
#include "window/PendingFile.h"

#include <gtest/gtest.h>

namespace {

using window::PendingFile;

PendingFile plain(int rows, int columns) { return {QStringLiteral("p.txt"), automata::kPlainFile, -1, rows, columns}; }
PendingFile memory(int tau) { return {QStringLiteral("m.txt"), automata::kMemoryFile, tau, 4, 4}; }

TEST(PendingFile, MatchesTheMediumOfItsKindAndForAMemoryItsDepth) {
    struct Case { PendingFile file; int medium; int tau; const char* reason; };
    const Case cases[] = {
        {plain(4, 4), 0, 7, ""},  // the depth is no concern of a plain file
        {plain(4, 4), 1, 7, "The file holds a lattice without memory; the medium with memory is chosen."},
        {memory(5), 1, 5, ""},
        {memory(5), 1, 4, "The file remembers 5 states; tau is set to 4."},
        {memory(5), 0, 5, "The file holds a lattice with memory; the medium without memory is chosen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.file.kind << " medium " << c.medium << " tau " << c.tau);
        const support::Result<> match = c.file.matches(c.medium, c.tau);
        EXPECT_EQ(match.ok(), *c.reason == '\0');
        EXPECT_EQ(match.error(), c.reason);
    }
}

TEST(PendingFile, FitsAScreenItsPictureDoesNotExceed) {
    const QSize screen(1440, 900);
    struct Case { int rows, columns, cellSize; bool fits; };
    const Case cases[] = {
        {120, 200, 5, true},  {120, 200, 8, false},   // 960 rows of pixels
        {180, 288, 5, true},                          // exactly the screen
        {181, 288, 5, false}, {180, 289, 5, false},
        {1 << 24, 4, 1 << 10, false},                 // far beyond an int of pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << " at " << c.cellSize);
        EXPECT_EQ(plain(c.rows, c.columns).fitsScreen(c.cellSize, screen).ok(), c.fits);
    }
    EXPECT_EQ(plain(120, 200).fitsScreen(8, screen).error(),
              "At 8 pixels a cell its picture is 1600 pixels wide and 960 high; the screen is 1440 wide and 900 high.");
    EXPECT_FALSE(plain(2, 2).fitsScreen(1, QSize(0, 0)).ok()) << "no screen takes no picture";
}

}  // namespace
