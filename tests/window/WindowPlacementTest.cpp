// Where the lattice window opens beside its control window.
#include "window/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using window::placeBeside;

TEST(WindowPlacement, BesideTheFirstWindowAndInsideTheScreen) {
    const QRect screen(0, 0, 1366, 768);
    const QSize lattice(480, 380);
    struct Case {
        const char* what;
        QRect first;
        // Equal to first except where the control window itself has to shift to make room.
        QRect movedFirst;
        QRect second;
    };
    // Side by side, the windows stand 12 apart: 0 + 820 + 12 = 832 on the right, 545 - 12 - 480 =
    // 53 on the left. In the third case 54 + 820 + 12 + 480 = 1366 just fills the width; in the
    // last, 1366 - 480 = 886 overlaps the first window.
    const Case cases[] = {
        {"room on the right", QRect(0, 100, 820, 660), QRect(0, 100, 820, 660), QRect(832, 100, 480, 380)},
        {"room on the left only", QRect(545, 140, 820, 628), QRect(545, 140, 820, 628), QRect(53, 140, 480, 380)},
        {"room for both once the first moves left", QRect(272, 40, 820, 680), QRect(54, 40, 820, 680),
         QRect(886, 40, 480, 380)},
        {"kept inside at the bottom", QRect(0, 600, 820, 160), QRect(0, 600, 820, 160), QRect(832, 388, 480, 380)},
        {"no room for both: the wider side, inside", QRect(100, 0, 1100, 700), QRect(100, 0, 1100, 700),
         QRect(886, 0, 480, 380)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const window::SideBySide placed = placeBeside(c.first, lattice, screen);
        EXPECT_EQ(placed.first, c.movedFirst);
        EXPECT_EQ(placed.second, c.second);
        EXPECT_TRUE(screen.contains(placed.second));
        // The first window has to end inside the screen only if it started there.
        EXPECT_TRUE(screen.contains(placed.first) || !screen.contains(c.first));
    }
}

}  // namespace
