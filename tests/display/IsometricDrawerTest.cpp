// The isometric drawers: the picture stack, the population history, switches, and calls
// made before the first picture.
#include "display/LatticeDrawer3D.h"
#include "display/LatticeLifeDrawer3D.h"

#include "DrawerColors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using automata::Grid;
using graphics::Color;
using graphics::Picture;
using testing_support::gridOf;
using testing_support::kExcited;
using testing_support::kRefractory;
using testing_support::kRest;
using testing_support::rowsOf;
using testing_support::traceOf;

namespace {

// expectShifted compares the uncovered strip with this colour, so a picture checked there has to
// be started with it; initial() passes it unless told otherwise.
constexpr Color kBackground{1, 1, 0, 1};
constexpr Color kBorder{0, 0, 0, 1};

// Rest and refractory blocks stay hidden, so at most the excited state is drawn. The picture is
// assigned through the captured reference because traceOf returns the printed text, not the result
// of the call.
Picture initial(display::LatticeDrawer3D& drawer, int axis, bool showExcited = true, const Color& background = kBackground) {
    Picture picture;
    traceOf([&] {
        picture = drawer.getInitialImage(kRest, kExcited, kRefractory, background, kBorder, false, showExcited, false,
                                         240, 180, axis, true);
    });
    return picture;
}

// Every pixel whose source lies inside the previous picture shows that pixel; the rest shows
// the background.
void expectShifted(const Picture& next, const Picture& previous, int dx, int dy) {
    int strips = 0;
    for (int y = 0; y < next.height(); ++y) {
        for (int x = 0; x < next.width(); ++x) {
            // The source of a pixel is found by undoing the move. With dx = -2, column 239 of a
            // picture 240 wide asks for column 241, which lies outside, so the uncovered strip is
            // at the right edge.
            const int sx = x - dx;
            const int sy = y - dy;
            const bool inside = sx >= 0 && sx < previous.width() && sy >= 0 && sy < previous.height();
            if (!inside) ++strips;
            // The first wrong pixel ends this function, which keeps a wrong move from reporting
            // thousands of failures. The calling test still runs on.
            ASSERT_EQ(next.pixel(x, y), inside ? previous.pixel(sx, sy) : kBackground.toQColor()) << x << "," << y;
        }
    }
    // The uncovered pixels form an L: the whole picture less the part both pictures share. For 240
    // x 180 moved by (4, 3) that is 43200 - 236 * 177 = 1428. dy is used without abs, so the check
    // expects a move that is not negative in y; dx may have either sign.
    EXPECT_EQ(strips, next.width() * next.height() - (next.width() - std::abs(dx)) * (next.height() - dy));
}

TEST(LatticeDrawer3D, EachPictureIsThePreviousMovedOneBlockDepthBack) {
    for (int axis = 0; axis < 4; ++axis) {
        SCOPED_TRACE(testing::Message() << "axis " << axis);
        // Seeding inside the loop gives each axis the same random sequence, so a failure on one
        // axis does not depend on the axes run before it.
        std::srand(11);
        display::LatticeDrawer3D drawer;
        // Half the cells excited and no threshold reachable: after one step nothing is
        // excited, and with only excited blocks shown the new step adds nothing.
        traceOf([&] { drawer.setupLattice(30, 20, 0.5, 0.5, 0.0, 9, 9); });
        const Picture first = initial(drawer, axis);
        const Picture second = drawer.getEvolutionImage();
        // This confirms the premise of the comparison below: had a cell been excited after the
        // step, its block would cover part of the moved picture.
        EXPECT_EQ(drawer.getCounterExcited(), 0);
        const quendra::Plane* plane = drawer.plane();
        ASSERT_NE(plane, nullptr);
        if (axis == 1) {
            // The stack recedes to the left on axis 1 and straight back on axis 2, so the sign of
            // deltaX tells the directions apart.
            EXPECT_LT(plane->deltaX(), 0);
        }
        if (axis == 2) {
            EXPECT_EQ(plane->deltaX(), 0);
        }
        expectShifted(second, first, plane->deltaX(), plane->deltaY());
        // A zero move or a blank first picture would also pass expectShifted; this rules both out.
        EXPECT_NE(first.image(), second.image());
    }
}

TEST(LatticeDrawer3D, HiddenStatesStillStepAndRecord) {
    std::srand(12);
    display::LatticeDrawer3D drawer;
    traceOf([&] { drawer.setupLattice(20, 20, 0.5, 0.3, 0.2, 1, 3); });
    const Picture first = initial(drawer, 0, false);
    // With all three states hidden both pictures are plain background, so the comparison shows
    // that the step drew no block at all, while time and history still advance.
    const Picture second = drawer.getEvolutionImage();
    EXPECT_EQ(drawer.getCurrentTime(), 1);
    expectShifted(second, first, drawer.plane()->deltaX(), drawer.plane()->deltaY());
    EXPECT_EQ(drawer.densityRest().size(), 2u);
}

TEST(LatticeDrawer3D, HistoryRestartsWithEveryInitialPicture) {
    std::srand(13);
    display::LatticeDrawer3D drawer;
    traceOf([&] { drawer.setupLattice(16, 12, 0.5, 0.3, 0.2, 1, 3); });
    initial(drawer, 3);
    EXPECT_EQ(drawer.densityRest().size(), 1u);
    for (int i = 0; i < 3; ++i) drawer.getEvolutionImage();
    // One entry comes from the initial picture and one from each of the three steps. The loop
    // below indexes up to 3, so a shorter history has to stop the test here.
    ASSERT_EQ(drawer.densityExcited().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(drawer.densityRest()[i] + drawer.densityExcited()[i] + drawer.densityRefractory()[i], 192);
    drawer.clear();  // leaves the pictures and the history
    EXPECT_EQ(drawer.densityRest().size(), 4u);
    initial(drawer, 1);
    // The cleared lattice is entirely at rest, so the restarted history holds the one entry 16 *
    // 12 = 192, and the four earlier entries are gone.
    EXPECT_EQ(drawer.densityRest(), std::vector<double>{192});
}

TEST(LatticeDrawer3D, InitialPictureTracesItsSize) {
    display::LatticeDrawer3D drawer;
    traceOf([&] { drawer.setupLattice(10, 10, 1.0, 0.0, 0.0, 1, 3); });
    const std::string trace = traceOf([&] {
        drawer.getInitialImage(kRest, kExcited, kRefractory, kBackground, kBorder, true, true, true, 800, 600, 3, false);
    });
    // rfind with position 0 can match only at the start, so this is a prefix test; lines traced
    // after the size do not matter.
    EXPECT_EQ(trace.rfind("Imagen de 800 x 600\n", 0), 0u);
}

TEST(LatticeDrawer3D, ANewBackgroundWaitsForTheNextInitialPicture) {
    std::srand(14);
    display::LatticeDrawer3D drawer;
    traceOf([&] { drawer.setupLattice(20, 20, 0.5, 0.5, 0.0, 9, 9); });
    initial(drawer, 0);
    drawer.changeColors(kRest, kExcited, kRefractory, Color{0, 1, 0, 1}, Color{1, 0, 0, 1});
    // No cell is excited after this step, so no new block can hide the corner pixel read below.
    // The strip is filled with the background given to initial(), not with the green set just
    // before.
    const Picture next = drawer.getEvolutionImage();
    EXPECT_EQ(next.pixel(0, 0), kBackground.toQColor());  // the bottom strip
}

TEST(LatticeDrawer3D, CallsBeforeTheFirstPictureDoNothing) {
    display::LatticeDrawer3D drawer;
    drawer.setDisplayEdges(false);
    drawer.changeColors(kRest, kExcited, kRefractory, kBackground, kBorder);
    EXPECT_TRUE(drawer.getEvolutionImage().isEmpty());
    traceOf([&] { drawer.setupLattice(10, 10, 0.5, 0.5, 0.0, 1, 3); });
    // Setting up a lattice is not enough: until an initial picture exists the call returns an
    // empty picture, does not step the lattice and records nothing.
    EXPECT_TRUE(drawer.getEvolutionImage().isEmpty());
    EXPECT_EQ(drawer.getCurrentTime(), 0);
    EXPECT_TRUE(drawer.densityRest().empty());
    // A plane for a lattice that was never set up draws nothing, but does not fail either.
    display::LatticeDrawer3D empty;
    EXPECT_EQ(traceOf([&] { empty.getInitialImage(kRest, kExcited, kRefractory, kBackground, kBorder, true, true,
                                                  true, 100, 80, 0, true); }).rfind("Imagen de 100 x 80\n", 0), 0u);
    EXPECT_FALSE(empty.getEvolutionImage().isEmpty());
}

TEST(LatticeDrawer3D, SwitchingToAMemoryOfOneContinuesThePlainRun) {
    std::srand(31);
    display::LatticeDrawer3D plain;
    traceOf([&] { plain.setupLattice(14, 10, 0.6, 0.2, 0.2, 1, 3); });
    initial(plain, 0);
    plain.getEvolutionImage();
    display::LatticeDrawer3D switched;
    traceOf([&] { switched.setupLattice(14, 10, 1.0, 0.0, 0.0, 1, 3); });
    // The second drawer takes over the cells as they stand after one step of the plain run, so
    // from here both should pass through the same states.
    switched.active().changeSpace(plain.active().evolutionSpace());
    initial(switched, 0);
    traceOf([&] { switched.changeToLatticeWM(1, 0, 1, 3); });
    for (int i = 0; i < 3; ++i) {
        plain.getEvolutionImage();
        switched.getEvolutionImage();
        ASSERT_EQ(rowsOf(switched.active().evolutionSpace()), rowsOf(plain.active().evolutionSpace())) << i;
    }
}

TEST(LatticeLifeDrawer3D, StackHistoryAndEarlyCalls) {
    display::LatticeLifeDrawer3D drawer;
    drawer.setDisplaySides(true);
    drawer.changeDisplayColors(kRest, kExcited, kBorder);
    EXPECT_TRUE(drawer.getEvolutionImage().isEmpty());

    traceOf([&] { drawer.setupLattice(12, 12, 1.0, 0.0, "", ""); });
    // A lone living cell dies under an empty rule: the next step adds no living block.
    drawer.active().changeSpace(gridOf({"000000000000", "000000000000", "000001000000", "000000000000",
                                        "000000000000", "000000000000", "000000000000", "000000000000",
                                        "000000000000", "000000000000", "000000000000", "000000000000"}));
    Picture first;
    traceOf([&] { first = drawer.getInitialImage(kRest, kExcited, kBackground, kBorder, false, true, 200, 150, 3, true); });
    EXPECT_EQ(drawer.densityAlive(), std::vector<double>{0});  // counters follow steps, not changeSpace
    const Picture second = drawer.getEvolutionImage();
    // The first picture holds the block of the one living cell and the second must show that block
    // moved, with nothing added in front.
    expectShifted(second, first, drawer.plane()->deltaX(), drawer.plane()->deltaY());
    EXPECT_EQ(drawer.densityAlive(), std::vector<double>({0, 0}));
    traceOf([&] { drawer.getInitialImage(kRest, kExcited, kBackground, kBorder, false, true, 200, 150, 3, true); });
    EXPECT_EQ(drawer.densityAlive().size(), 1u);
}

}  // namespace
