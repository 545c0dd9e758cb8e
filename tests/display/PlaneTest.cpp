// Tests of the isometric block planes: layout figures, face corners, sampling, drawing, traces.
#include "graphics/Painter.h"
#include "graphics/Picture.h"
#include "display/Plane.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using graphics::Color;
using graphics::Path;
using display::PlaneLayout;

// White, red and black have equal green and blue channels, which tinted() relies on to find the
// outline. Yellow does not, so the outline checks use state 1, which is red or black there.
constexpr Color kPlaneBackground{1.0, 1.0, 1.0, 1.0};
constexpr Color kYellow{1.0, 1.0, 0.0, 1.0};
constexpr Color kRed{1.0, 0.0, 0.0, 1.0};
constexpr Color kGreen{0.0, 1.0, 0.0, 1.0};
constexpr Color kBlue{0.0, 0.0, 1.0, 1.0};
constexpr Color kBlack{0.0, 0.0, 0.0, 1.0};

// Chooses the plane class for a table row. The two classes differ in constructor arguments and in
// the name of the relief switch, so the tests branch on this value.
enum class Variant { Quendra, Tolvika };

// A plane on a picture; the state colours are yellow, red (and green), the border blue.
struct Scene {
    // Scenes are written as positional lists, so the order of these fields matters: columns come
    // before rows, and width before height. Lists that stop after the axis get relief on.
    int columns = 1;
    int rows = 1;
    int W = 800;
    int H = 600;
    int axis = 3;
    bool relief = true;
};

// The entries of shown belong to states 0, 1 and 2, in the same order as the colours yellow, red
// and green.
quendra::Plane makeQuendra(const Scene& s, std::array<bool, 3> shown = {true, true, true}) {
    return quendra::Plane(s.columns, s.rows, s.W, s.H, s.axis, shown[0], shown[1], shown[2], kYellow, kRed, kGreen,
                          kBlue, s.relief);
}

// This variant has two states, so it takes two flags and two state colours ahead of the border.
tolvika::Plane makeTolvika(const Scene& s, std::array<bool, 2> shown = {true, true}) {
    return tolvika::Plane(s.columns, s.rows, s.W, s.H, s.axis, shown[0], shown[1], kYellow, kRed, kBlue, s.relief);
}

automata::Grid filled(int columns, int rows, automata::Cell state) {
    automata::Grid grid(columns, rows);
    grid.fill(state);
    return grid;
}

graphics::Picture background(int W, int H) {
    graphics::Picture picture(W, H);
    picture.fillRect(0, 0, W, H, kPlaneBackground);
    return picture;
}

template <class Plane>
void drawOn(graphics::Picture& picture, const Plane& plane) {
    // The painter lives only as long as this function, so it is gone before a test reads pixels
    // from the picture.
    graphics::Painter painter(picture);
    plane.drawInImage(painter);
}

QRgb rgb(const Color& c) { return c.toQColor().rgba(); }
QRgb at(const graphics::Picture& picture, int x, int y) { return picture.pixel(x, y).rgba(); }

// Pixels tinted by a stroke: the background and the fills drawn with this check (red, black) have
// equal green and blue, so only a blue (or green) outline makes the two differ.
int tinted(const graphics::Picture& picture, bool towardsBlue) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixel(x, y);
            // A blue line covering a quarter of a white pixel leaves about 191 in green and 255 in
            // blue, a lead of 64, so even a thin outline is found. A lead of 8 or less does not
            // count.
            const int lead = towardsBlue ? c.blue() - c.green() : c.green() - c.blue();
            if (lead > 8) ++count;
        }
    }
    return count;
}

void expectCorners(const Path& path, const std::vector<QPointF>& want) {
    const std::vector<QPointF> got = path.corners();
    // The loop indexes both lists by the expected size, so a difference in length has to end the
    // check first. Corners are compared in order; the same face starting at another corner would
    // fail.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(got[k].x(), want[k].x(), 1e-9);
        EXPECT_NEAR(got[k].y(), want[k].y(), 1e-9);
    }
}

TEST(PlaneLayout, FiguresOfListedExamples) {
    struct Case {
        const char* name;
        Scene setup;
        // The ring step applies to columns and the lines step to rows. On axis 0 the counts round
        // up: 1000 columns in steps of 3 give 334 mosaics and 1000 rows in steps of 6 give 167. On
        // axis 3 they round down: steps of 2 and 3 give 500 and 333.
        int width, height, subsampleRing, subsampleLines;
        // Figures a row leaves out keep their default and are still compared, so an axis must not
        // fill in figures of another. On axes 0 and 1 the listed S equals rows * B + columns * Q +
        // B: 40 * 8 + 60 * 5 + 8 = 628 for the 900x700 case, and 100 * 1 + 100 * 3 + 1 = 401 for
        // the first.
        PlaneLayout figures;
        // In these rows the move is half a block, rounded down but held at 1 or more. Axis 3 with
        // tiles 10 wide and 9 high gives 5 and 4; axis 0 with E = 8 and Q = 5 gives 4 and 2. Axis
        // 1 turns deltaX negative and axis 2 sets it to 0.
        int deltaX, deltaY;
    };
    // For axes 2 and 3 the tile is the usable size divided by the count and rounded down: 520 / 50
    // gives TW = 10 and 390 / 40 gives TH = 9.
    const Case cases[] = {
        {"800x600, 100x100, axis 0", {100, 100, 800, 600, 0}, 100, 100, 1, 1,
         {.Wu = 520, .Hu = 390, .A = 360, .T = 207, .U = 183, .D = 415, .firstB = 1, .B = 1, .E = 4, .Q = 3, .S = 401},
         2, 1},
        {"800x600, 100x100, axis 1", {100, 100, 800, 600, 1}, 100, 100, 1, 1,
         {.Wu = 520, .Hu = 390, .A = 480, .T = 277, .U = 113, .D = 554, .firstB = 1, .B = 1, .E = 5, .Q = 3, .S = 401},
         -2, 1},
        {"900x700, 60 columns x 40 rows, axis 0: B grows from 5 to 9, ends at 8", {60, 40, 900, 700, 0}, 60, 40, 1, 1,
         {.Wu = 585, .Hu = 455, .A = 420, .T = 242, .U = 213, .D = 484, .firstB = 5, .B = 8, .E = 8, .Q = 5, .S = 628},
         4, 2},
        {"800x600, 50 columns x 40 rows, axis 3", {50, 40, 800, 600, 3}, 50, 40, 1, 1,
         {.Wu = 520, .Hu = 390, .TH = 9, .TW = 10}, 5, 4},
        {"800x600, 50 columns x 40 rows, axis 2", {50, 40, 800, 600, 2}, 50, 40, 1, 1,
         {.Wu = 520, .Hu = 390, .TH = 9, .TW = 10}, 0, 4},
        {"800x600, 1000x1000, axis 0: sampled, sizes held at 1", {1000, 1000, 800, 600, 0}, 334, 167, 3, 6,
         {.Wu = 520, .Hu = 390, .A = 360, .T = 207, .U = 183, .D = 415, .firstB = 1, .B = 1, .E = 1, .Q = 1, .S = 502},
         1, 1},
        {"800x600, 1000x1000, axis 3: sampled, counts rounded down", {1000, 1000, 800, 600, 3}, 500, 333, 2, 3,
         {.Wu = 520, .Hu = 390, .TH = 1, .TW = 1}, 1, 1},
        {"800x600, 10x10, axis 3: no growth", {10, 10, 800, 600, 3}, 10, 10, 1, 1,
         {.Wu = 520, .Hu = 390, .TH = 39, .TW = 52}, 26, 19},
        {"800x600, 300 columns x 200 rows, axis 3: tiles grow by 1", {300, 200, 800, 600, 3}, 300, 200, 1, 1,
         {.Wu = 520, .Hu = 390, .TH = 2, .TW = 2}, 1, 1},
        {"800x600, 300 columns x 200 rows, axis 2: no growth", {300, 200, 800, 600, 2}, 300, 200, 1, 1,
         {.Wu = 520, .Hu = 390, .TH = 1, .TW = 1}, 0, 1},
        {"0x0 picture, 10x10, axis 0: folded into one mosaic", {10, 10, 0, 0, 0}, 1, 1, 11, 11,
         {.firstB = 1, .B = 1, .E = 1, .Q = 1, .S = 3}, 1, 1},
        {"axis 4 lays out nothing", {100, 100, 800, 600, 4}, 0, 0, 1, 1, {.Wu = 520, .Hu = 390}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quendra::Plane plane = makeQuendra(c.setup);
        EXPECT_EQ(plane.width(), c.width);
        EXPECT_EQ(plane.height(), c.height);
        EXPECT_EQ(plane.subsampleRing(), c.subsampleRing);
        EXPECT_EQ(plane.subsampleLines(), c.subsampleLines);
        EXPECT_EQ(plane.deltaX(), c.deltaX);
        EXPECT_EQ(plane.deltaY(), c.deltaY);
        const PlaneLayout& f = plane.layout();
        const PlaneLayout& w = c.figures;
        EXPECT_EQ(f.Wu, w.Wu);
        EXPECT_EQ(f.Hu, w.Hu);
        EXPECT_EQ(f.A, w.A);
        EXPECT_EQ(f.T, w.T);
        EXPECT_EQ(f.U, w.U);
        EXPECT_EQ(f.D, w.D);
        EXPECT_EQ(f.firstB, w.firstB);
        EXPECT_EQ(f.B, w.B);
        EXPECT_EQ(f.E, w.E);
        EXPECT_EQ(f.Q, w.Q);
        EXPECT_EQ(f.S, w.S);
        EXPECT_EQ(f.TH, w.TH);
        EXPECT_EQ(f.TW, w.TW);
    }
}

TEST(PlaneLayout, SizesWithoutALayoutGiveAnEmptyPlane) {
    // The rows cover missing columns or rows, pictures too small or too wide for their axis, and
    // an axis out of range. A 0x0 picture empties axis 3 here, whereas the table above shows axis
    // 0 still folding such a lattice into one mosaic.
    const Scene cases[] = {
        {0, 0, 800, 600, 0}, {0, 0, 800, 600, 1}, {0, 0, 800, 600, 2}, {0, 0, 800, 600, 3},
        {10, 0, 800, 600, 0}, {0, 10, 800, 600, 1}, {10, 0, 800, 600, 3}, {0, 10, 800, 600, 2},
        {10, 10, 0, 0, 3},     // no usable height for a single row
        {10, 10, 1000, 500, 1},  // the slanted rows take more than the usable height
        {10, 10, 800, 600, -1},
    };
    for (const Scene& s : cases) {
        SCOPED_TRACE(testing::Message() << s.columns << "x" << s.rows << " on " << s.W << "x" << s.H << ", axis "
                                        << s.axis);
        quendra::Plane plane = makeQuendra(s);
        EXPECT_EQ(plane.width(), 0);
        EXPECT_EQ(plane.height(), 0);
        EXPECT_EQ(plane.deltaX(), 0);
        EXPECT_EQ(plane.deltaY(), 0);
        // An empty plane still has to accept a grid larger than itself and then draw nothing; the
        // picture is compared with a copy taken before drawing.
        plane.changeColors(filled(10, 10, 1));
        graphics::Picture picture = background(50, 50);
        const graphics::Picture before = picture;
        drawOn(picture, plane);
        EXPECT_EQ(picture.image(), before.image());
    }
}

// The check a window makes before Start agrees with the planes themselves, on both sides of
// each limit: axis 1 runs out of height at about 1.88 times as wide as high.
TEST(PlaneLayout, TheLayoutCheckAgreesWithThePlanes) {
    std::vector<std::pair<int, int>> sizes = {{0, 0}, {1, 1}, {2, 2}, {1, 300}, {300, 1}, {3, 2}, {800, 600}, {600, 800}};
    // At height 400 the limit of axis 1 lies near 400 * 1.88 = 752, and at width 1000 near 1000 /
    // 1.88 = 532. Both ranges start on one side of it and end on the other, in steps of one pixel.
    for (int W = 740; W <= 770; ++W) sizes.emplace_back(W, 400);
    for (int H = 520; H <= 540; ++H) sizes.emplace_back(1000, H);
    int without = 0;
    for (int axis = -1; axis <= 4; ++axis)
        for (const auto& [W, H] : sizes) {
            SCOPED_TRACE(testing::Message() << W << "x" << H << ", axis " << axis);
            // The lattice is fixed at 7 x 5 so that an empty plane can come only from the axis or
            // the picture size, the two things the check is given.
            const tolvika::Plane plane = makeTolvika({7, 5, W, H, axis});
            EXPECT_EQ(display::hasIsometricLayout(axis, W, H), plane.width() > 0);
            without += plane.width() == 0;
        }
    // The axes -1 and 4 alone account for two empty planes per size, 120 for the 60 sizes. Only a
    // larger total proves that a valid axis also ran out of room.
    EXPECT_GT(without, 2 * static_cast<int>(sizes.size()));  // the limits were crossed, not only the bad axes
    // At 1000 x 500 the picture is twice as wide as high, past the limit of axis 1; axis 0 still
    // has a layout at that size.
    EXPECT_FALSE(display::hasIsometricLayout(1, 1000, 500));
    EXPECT_TRUE(display::hasIsometricLayout(0, 1000, 500));
}

TEST(PlaneFaces, CornersFollowTheOrientation) {
    enum Face { Front, Lid, Side };
    struct Case {
        const char* name;
        Scene setup;
        int i, j;
        Face face;
        std::vector<QPointF> corners;
    };
    // With E = 4, Q = 3 and B = 1, a front on axis 0 starts at x = 4 * column and y = 400 - row -
    // 3 * column. Row 2, column 3 gives (12, 389), and row 99, column 99 gives (396, 4).
    const Scene wall0{100, 100, 800, 600, 0};
    // Here columns run down the slope from x = 300 in steps of 5, and y is (99 - row) + 3 *
    // column. The last mosaic therefore starts at (795, 297) and ends at the right edge, 800.
    const Scene wall1{100, 100, 800, 600, 1};
    // Tiles are 10 x 9 and row 0 is the topmost: its lower edge is at (40 - 1) * 9 = 351, while
    // row 39 sits at y = 0.
    const Scene field3{50, 40, 800, 600, 3};
    // The corner (0, 351) turned by 30 degrees becomes (-175.5, 303.97), and adding 304 to x gives
    // 128.5. The lid's depth (5, 4) is turned as well, into about (2.33, 5.96), although deltaX()
    // reports 0 on this axis.
    const Scene field2{50, 40, 800, 600, 2};
    const Case cases[] = {
        {"axis 0, first front", wall0, 0, 0, Front, {{0, 400}, {0, 399}, {4, 396}, {4, 397}}},
        {"axis 0, first lid", wall0, 0, 0, Lid, {{0, 400}, {2, 401}, {6, 398}, {4, 397}}},
        {"axis 0, first side", wall0, 0, 0, Side, {{4, 397}, {6, 398}, {6, 397}, {4, 396}}},
        {"axis 0, row 2 column 3", wall0, 2, 3, Front, {{12, 389}, {12, 388}, {16, 385}, {16, 386}}},
        {"axis 0, last mosaic reaches y = 0", wall0, 99, 99, Front, {{396, 4}, {396, 3}, {400, 0}, {400, 1}}},
        {"axis 1, blocks start at x = 300", wall1, 0, 0, Front, {{300, 99}, {305, 102}, {305, 103}, {300, 100}}},
        {"axis 1, first lid", wall1, 0, 0, Lid, {{300, 100}, {305, 103}, {303, 104}, {298, 101}}},
        {"axis 1, side at the left end", wall1, 0, 0, Side, {{300, 99}, {300, 100}, {298, 101}, {298, 100}}},
        {"axis 1, bottom row reaches y = 0", wall1, 99, 0, Front, {{300, 0}, {305, 3}, {305, 4}, {300, 1}}},
        {"axis 1, last mosaic ends at the right edge", wall1, 99, 99, Front,
         {{795, 297}, {800, 300}, {800, 301}, {795, 298}}},
        {"axis 3, row 0 at y = 351", field3, 0, 0, Front, {{0, 351}, {10, 351}, {10, 360}, {0, 360}}},
        {"axis 3, first lid", field3, 0, 0, Lid, {{0, 360}, {10, 360}, {15, 364}, {5, 364}}},
        {"axis 3, first side", field3, 0, 0, Side, {{10, 351}, {15, 355}, {15, 364}, {10, 360}}},
        {"axis 3, last mosaic", field3, 39, 49, Front, {{490, 0}, {500, 0}, {500, 9}, {490, 9}}},
        {"axis 2, front turned by 30 degrees and moved right by 304", field2, 0, 0, Front,
         {{128.50000000000003, 303.974916728338},
          {137.16025403784442, 308.974916728338},
          {132.66025403784442, 316.7691453623979},
          {124.00000000000003, 311.7691453623979}}},
        {"axis 2, lid keeps the depth (5, 4) it was built with", field2, 0, 0, Lid,
         {{124.00000000000003, 311.7691453623979},
          {132.66025403784442, 316.7691453623979},
          {134.9903810567666, 322.7332469775357},
          {126.33012701892221, 317.7332469775357}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quendra::Plane plane = makeQuendra(c.setup);
        const Path& path = c.face == Front ? plane.front(c.i, c.j) : c.face == Lid ? plane.lid(c.i, c.j)
                                                                                   : plane.side(c.i, c.j);
        expectCorners(path, c.corners);
    }
}

TEST(PlaneFaces, VariantsShareTheGeometryButNotTheLineWidth) {
    for (int axis = 0; axis <= 3; ++axis) {
        SCOPED_TRACE(axis);
        const Scene setup{30, 20, 640, 480, axis};
        const quendra::Plane q = makeQuendra(setup);
        const tolvika::Plane t = makeTolvika(setup);
        ASSERT_EQ(q.width(), t.width());
        ASSERT_EQ(q.height(), t.height());
        // An empty plane would leave the loops below with nothing to compare, and both counts
        // would pass at zero.
        ASSERT_GT(q.width() * q.height(), 0);
        EXPECT_EQ(q.deltaX(), t.deltaX());
        EXPECT_EQ(q.deltaY(), t.deltaY());
        // Differences are counted and checked once after the loops, so a general mismatch gives
        // one failure per axis rather than one for every face.
        int differing = 0;
        int wrongWidths = 0;
        for (int i = 0; i < q.height(); ++i) {
            for (int j = 0; j < q.width(); ++j) {
                const Path* qFaces[] = {&q.front(i, j), &q.lid(i, j), &q.side(i, j)};
                const Path* tFaces[] = {&t.front(i, j), &t.lid(i, j), &t.side(i, j)};
                for (int k = 0; k < 3; ++k) {
                    if (qFaces[k]->corners() != tFaces[k]->corners()) ++differing;
                    if (qFaces[k]->lineWidth() != 0.25 || tFaces[k]->lineWidth() != 0.3) ++wrongWidths;
                }
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(wrongWidths, 0);
    }
}

TEST(PlaneSampling, MosaicShowsTheFirstCellOfEachStep) {
    automata::Grid grid(1000, 1000);
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 1000; ++c) grid[r][c] = static_cast<automata::Cell>((r * 31 + c * 7) % 101);
    struct Case {
        int axis, rowStep, columnStep;
    };
    for (const Case& c : {Case{0, 6, 3}, Case{3, 3, 2}}) {
        SCOPED_TRACE(c.axis);
        quendra::Plane plane = makeQuendra({1000, 1000, 800, 600, c.axis});
        // Before the first grid arrives, every mosaic holds state 0.
        int nonZeroAtStart = 0;
        for (int i = 0; i < plane.height(); ++i)
            for (int j = 0; j < plane.width(); ++j) nonZeroAtStart += plane.mosaicColor(i, j) != 0;
        EXPECT_EQ(nonZeroAtStart, 0);

        plane.changeColors(grid);
        int mismatches = 0;
        for (int i = 0; i < plane.height(); ++i)
            for (int j = 0; j < plane.width(); ++j)
                mismatches += plane.mosaicColor(i, j) != grid[i * c.rowStep][j * c.columnStep];
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(PlaneSampling, GridOfAnotherShapeIsReadOnlyInside) {
    quendra::Plane plane = makeQuendra({10, 10, 800, 600, 3});
    // This first grid fills the whole plane with 1, so any mosaic that a later, smaller grid does
    // not reach can be recognised by keeping that value.
    plane.changeColors(filled(10, 10, 1));
    plane.changeColors(filled(4, 6, 2));  // 4 columns, 6 rows
    plane.changeColors(automata::Grid{});
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            SCOPED_TRACE(testing::Message() << i << ", " << j);
            // Only the overlap of 6 rows and 4 columns took the 2. The empty grid that followed
            // changed nothing.
            EXPECT_EQ(plane.mosaicColor(i, j), i < 6 && j < 4 ? 2 : 1);
        }
    // A grid larger than the plane covers every mosaic, and its surplus rows and columns are
    // ignored.
    plane.changeColors(filled(20, 20, 0));
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) EXPECT_EQ(plane.mosaicColor(i, j), 0);
}

// One block of 520 × 390 on an 800 × 600 picture (axis 3): front, lid and side well apart.
constexpr Scene kOneBlock{1, 1, 800, 600, 3};
// Half of the 520 x 390 front, which starts at the origin.
constexpr QPoint kFrontCentre{260, 195};
// The lid runs from (0, 390) to (780, 585), as the block recedes by half its size, (260, 195). Its
// middle is (390, 487.5), cut to a whole pixel.
constexpr QPoint kLidCentre{390, 487};
// The side runs from (520, 0) to (780, 585), which puts its middle at (650, 292.5).
constexpr QPoint kSideCentre{650, 292};

TEST(PlaneDrawing, ShownStateFillsItsBlockInItsColour) {
    // Indexed by state, so the order must match the state colours that makeQuendra passes.
    const Color colours[] = {kYellow, kRed, kGreen};
    for (automata::Cell state = 0; state < 3; ++state) {
        SCOPED_TRACE(int(state));
        quendra::Plane plane = makeQuendra(kOneBlock);
        plane.changeColors(filled(1, 1, state));
        graphics::Picture picture = background(800, 600);
        drawOn(picture, plane);
        for (QPoint p : {kFrontCentre, kLidCentre, kSideCentre})
            EXPECT_EQ(at(picture, p.x(), p.y()), rgb(colours[state]));
    }
}

TEST(PlaneDrawing, HiddenOrUnknownStatesLeaveThePictureUntouched) {
    struct Case {
        const char* name;
        Variant variant;
        std::array<bool, 3> shown;
        // The codes 3 and -1 sit just outside the three states of Quendra, 2 and -1 just outside
        // the two of Tolvika; 127 and -128 are the ends of a signed byte. None of them may be
        // drawn, even with every state shown.
        std::vector<automata::Cell> states;  // one row of cells
    };
    const Case cases[] = {
        {"nothing shown", Variant::Quendra, {false, false, false}, {0, 1, 2, 1}},
        {"only rest shown", Variant::Quendra, {true, false, false}, {1, 2, 2, 1}},
        {"codes Quendra does not know", Variant::Quendra, {true, true, true}, {3, -1, 127, -128}},
        {"codes Tolvika does not know", Variant::Tolvika, {true, true, false}, {2, -1, 127, 3}},
        {"Tolvika, alive hidden", Variant::Tolvika, {true, false, false}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int columns = static_cast<int>(c.states.size());
        automata::Grid grid(columns, 1);
        for (int j = 0; j < columns; ++j) grid[0][j] = c.states[static_cast<std::size_t>(j)];
        graphics::Picture picture = background(800, 600);
        const graphics::Picture before = picture;
        const Scene setup{columns, 1, 800, 600, 0};
        if (c.variant == Variant::Quendra) {
            quendra::Plane plane = makeQuendra(setup, c.shown);
            plane.changeColors(grid);
            drawOn(picture, plane);
        } else {
            // The third flag has no meaning for this variant and is dropped.
            tolvika::Plane plane = makeTolvika(setup, {c.shown[0], c.shown[1]});
            plane.changeColors(grid);
            drawOn(picture, plane);
        }
        EXPECT_EQ(picture.image(), before.image());
    }
}

TEST(PlaneDrawing, ReliefDecidesLidSideAndOutline) {
    struct Case {
        const char* name;
        Variant variant;
        bool relief;
        // Lid and side are tracked apart from the outline because the variants differ with relief
        // off: both lose the two faces, but Tolvika keeps its border.
        bool solid;
        bool outlined;
    };
    const Case cases[] = {
        {"Quendra, relief on", Variant::Quendra, true, true, true},
        {"Quendra, relief off: front only, no outline", Variant::Quendra, false, false, false},
        {"Tolvika, relief on", Variant::Tolvika, true, true, true},
        {"Tolvika, relief off: front only, outlined", Variant::Tolvika, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene setup = kOneBlock;
        // The plane is built with the opposite setting, so the expectations can be met only if the
        // later switch takes effect.
        setup.relief = !c.relief;  // the switch, not creation, decides
        graphics::Picture picture = background(800, 600);
        if (c.variant == Variant::Quendra) {
            quendra::Plane plane = makeQuendra(setup);
            plane.setDisplayEdges(c.relief);
            EXPECT_EQ(plane.displayEdges(), c.relief);
            plane.changeColors(filled(1, 1, 1));
            drawOn(picture, plane);
        } else {
            tolvika::Plane plane = makeTolvika(setup);
            plane.setDisplaySides(c.relief);
            EXPECT_EQ(plane.displaySides(), c.relief);
            plane.changeColors(filled(1, 1, 1));
            drawOn(picture, plane);
        }
        EXPECT_EQ(at(picture, kFrontCentre.x(), kFrontCentre.y()), rgb(kRed));
        // With relief off, the points in the middle of the lid and the side have to keep the
        // background, while the front is filled in all four cases.
        const QRgb faceBehind = rgb(c.solid ? kRed : kPlaneBackground);
        EXPECT_EQ(at(picture, kLidCentre.x(), kLidCentre.y()), faceBehind);
        EXPECT_EQ(at(picture, kSideCentre.x(), kSideCentre.y()), faceBehind);
        // The block is red on white, so the blue border is the one thing here that can give a
        // pixel a blue lead.
        EXPECT_EQ(tinted(picture, true) > 0, c.outlined);
    }
}

TEST(PlaneDrawing, NewColoursShowAtTheNextDraw) {
    struct Case {
        const char* name;
        Variant variant;
        bool relief;
    };
    // Quendra without relief is left out because it draws no outline, so the tint checks below
    // would have nothing to find.
    const Case cases[] = {
        {"Quendra, relief on", Variant::Quendra, true},
        {"Tolvika, relief on", Variant::Tolvika, true},
        {"Tolvika, relief off", Variant::Tolvika, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene setup = kOneBlock;
        setup.relief = c.relief;
        graphics::Picture first = background(800, 600);
        graphics::Picture second = background(800, 600);
        if (c.variant == Variant::Quendra) {
            quendra::Plane plane = makeQuendra(setup);
            plane.changeColors(filled(1, 1, 1));
            drawOn(first, plane);
            // State 1 turns from red to black and the border from blue to green. No grid is passed
            // again, so the plane has to keep its cells and apply the colours when it next draws.
            plane.changeDisplayColors(kYellow, kBlack, kGreen, kGreen);
            drawOn(second, plane);
        } else {
            tolvika::Plane plane = makeTolvika(setup);
            plane.changeColors(filled(1, 1, 1));
            drawOn(first, plane);
            plane.changeDisplayColors(kYellow, kBlack, kGreen);
            drawOn(second, plane);
        }
        EXPECT_GT(tinted(first, true), 0);
        // The second picture starts from a fresh background, so any blue lead in it would mean
        // that the old border colour was still in use.
        EXPECT_EQ(tinted(second, true), 0);
        EXPECT_GT(tinted(second, false), 0);
        EXPECT_EQ(at(second, kFrontCentre.x(), kFrontCentre.y()), rgb(kBlack));
    }
}

TEST(PlaneDrawing, LaterBlocksCoverTheFacesTheyHide) {
    enum Face { Lid, Side };
    struct Case {
        const char* name;
        Scene setup;
        // On axis 3 with two columns, tiles are 260 wide and recede by (130, 195). At x = 300 the
        // side of column 0 spans y from 60 to 450, and the front of column 1 spans x from 260 to
        // 520, so pixel (300, 150) lies in both.
        int winnerI, winnerJ;  // mosaic whose front face is drawn last at the pixel
        int loserI, loserJ;
        Face loserFace;
        QPoint pixel;
    };
    const Case cases[] = {
        {"axis 0: column 1 covers the side of column 0", {2, 1, 800, 600, 0}, 0, 1, 0, 0, Side, {227, 200}},
        {"axis 1: column 0 covers the side of column 1", {2, 1, 800, 600, 1}, 0, 0, 0, 1, Side, {503, 230}},
        {"axis 0: row 0 covers the lid of row 1", {1, 2, 800, 600, 0}, 0, 0, 1, 0, Lid, {100, 360}},
        {"axis 3: column 1 covers the side of column 0", {2, 1, 800, 600, 3}, 0, 1, 0, 0, Side, {300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Either state may sit in front: the position decides, not the state.
        for (const auto& [front, behind] : {std::pair{1, 2}, std::pair{2, 1}}) {
            quendra::Plane plane = makeQuendra(c.setup);
            // A pixel covers one unit square, so its middle is half a unit past its integer
            // position.
            const QPointF centre(c.pixel.x() + 0.5, c.pixel.y() + 0.5);
            const Path& hidden = c.loserFace == Side ? plane.side(c.loserI, c.loserJ) : plane.lid(c.loserI, c.loserJ);
            // Both faces must really contain the pixel; otherwise the colour found there would say
            // nothing about which block was drawn last.
            ASSERT_TRUE(plane.front(c.winnerI, c.winnerJ).contains(centre));
            ASSERT_TRUE(hidden.contains(centre));

            // All blocks first get the state meant for the back, then the winner alone is changed,
            // so the two faces competing for the pixel differ in colour.
            automata::Grid grid = filled(c.setup.columns, c.setup.rows, static_cast<automata::Cell>(behind));
            grid[c.winnerI][c.winnerJ] = static_cast<automata::Cell>(front);
            plane.changeColors(grid);
            graphics::Picture picture = background(800, 600);
            drawOn(picture, plane);
            EXPECT_EQ(at(picture, c.pixel.x(), c.pixel.y()), rgb(front == 1 ? kRed : kGreen));
        }
    }
}

// A picture with something beneath the blocks: stripes of opaque and translucent colours.
graphics::Picture underlay(int W, int H) {
    graphics::Picture picture = background(W, H);
    for (int x = 0; x < W; x += 23) picture.fillRect(x, 0, 9, H, {0.1, 0.5, 0.9, 0.6});
    // The opaque horizontal stripes come second and cut across the vertical ones, so blocks land
    // on several different colours and a blend that ignores what lies beneath will show.
    for (int y = 0; y < H; y += 17) picture.fillRect(0, y, W, 5, {0.8, 0.3, 0.1, 1.0});
    return picture;
}

struct Difference {
    int largest = 0;    // largest difference of one channel
    double share = 0;   // share of pixels with a channel more than `tolerance` apart
};

Difference compare(const graphics::Picture& a, const graphics::Picture& b, int tolerance) {
    Difference d;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Scan lines are read as packed 32-bit pixels, so both images need such a format. The
        // loops take their bounds from the first picture, so the second must be at least as large.
        const auto* p = reinterpret_cast<const QRgb*>(a.image().constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.image().constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // A pixel is judged by its worst channel, alpha included. If green differs by 6 and
            // the rest are equal, the pixel counts as apart at tolerance 3 but not at 16.
            const int channel = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                          std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            d.largest = std::max(d.largest, channel);
            apart += channel > tolerance;
        }
    }
    // The division needs a picture with at least one pixel.
    d.share = double(apart) / (double(a.width()) * a.height());
    return d;
}

// Stamped blocks against blocks drawn face by face: the same picture up to the rounding of the
// blend on axes 0, 1 and 3, where every block lies on whole pixels. On axis 2 each block comes
// from the nearest of 8 × 8 sub-pixel rasters, up to 1/16 pixel off in each direction: edge
// pixels differ by as much as that shift changes their cover, and few by more than half of it.
TEST(PlaneStamping, StampedBlocksMatchBlocksDrawnFaceByFace) {
    constexpr int kTolerance = 3;
    constexpr int kAxis2Largest = 40;
    // Two bounds work together on axis 2: up to a fifth of the pixels may differ by more than 3,
    // but no more than one in a hundred by more than 16.
    constexpr double kAxis2Share = 0.2;
    constexpr int kAxis2Edge = 16;
    constexpr double kAxis2EdgeShare = 0.01;
    // With a translucent state the result depends on the order of the blocks and on how often a
    // pixel is covered, which opaque colours would hide.
    const Color translucent{0.3, 0.9, 0.2, 0.55};
    struct Case {
        Scene setup;
        bool tolvika;
        std::array<bool, 3> shown;
    };
    std::vector<Case> cases;
    for (int axis = 0; axis < 4; ++axis) {
        for (const bool relief : {true, false}) {
            cases.push_back({{60, 40, 500, 380, axis, relief}, false, {true, true, true}});
            cases.push_back({{45, 70, 420, 300, axis, relief}, true, {true, true, false}});
        }
        // Sampled lattices, and a hidden state.
        cases.push_back({{700, 500, 500, 380, axis, true}, false, {false, true, true}});
        cases.push_back({{300, 900, 420, 300, axis, true}, true, {false, true, false}});
    }
    std::srand(41);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tolvika ? "Tolvika" : "Quendra") << " axis " << c.setup.axis
                                        << (c.setup.relief ? " relief" : " flat") << " lattice " << c.setup.columns
                                        << "x" << c.setup.rows);
        automata::Grid grid(c.setup.columns, c.setup.rows);
        // The values run from -1 to 3: the remainder gives 0 to 3, and about one cell in nine is
        // lowered by 1. Codes unknown to the plane therefore occur, and both ways of drawing have
        // to skip them.
        for (automata::Cell& cell : grid.cells()) cell = static_cast<automata::Cell>(std::rand() % 4 - (std::rand() % 9 == 0));
        // Each plane draws twice: as made, then with new colours and the relief switched, which
        // the stamps must follow.
        std::vector<std::pair<graphics::Picture, graphics::Picture>> pictures;
        // The lambda is generic because the two plane classes are separate types, and the
        // recolouring comes in as a callable because their setters take different arguments.
        auto both = [&](auto& plane, auto recolour) {
            // A plane that cannot stamp ends the lambda here and fails the test, before
            // stampInImage is called.
            ASSERT_TRUE(plane.stamps());
            plane.changeColors(grid);
            for (int round = 0; round < 2; ++round) {
                if (round == 1) recolour();
                graphics::Picture drawn = underlay(c.setup.W, c.setup.H);
                // Both ways of drawing must start from the same underlay, so the copy is taken
                // before either has touched it.
                graphics::Picture stamped = drawn;
                drawOn(drawn, plane);
                plane.stampInImage(stamped);
                // The stamped picture goes first; the loop that compares the pairs unpacks them in
                // this order.
                pictures.emplace_back(std::move(stamped), std::move(drawn));
            }
        };
        if (c.tolvika) {
            // Built directly, not through makeTolvika, because that helper fixes the state colours
            // and this case needs the translucent one.
            tolvika::Plane plane(c.setup.columns, c.setup.rows, c.setup.W, c.setup.H, c.setup.axis, c.shown[0],
                                 c.shown[1], kYellow, translucent, kBlue, c.setup.relief);
            both(plane, [&] {
                plane.changeDisplayColors(kGreen, kRed, kBlack);
                // Switching the relief changes which faces a block has, so stamps kept from the
                // first round would give a visibly different picture.
                plane.setDisplaySides(!c.setup.relief);
            });
        } else {
            quendra::Plane plane(c.setup.columns, c.setup.rows, c.setup.W, c.setup.H, c.setup.axis, c.shown[0],
                                 c.shown[1], c.shown[2], kYellow, kRed, translucent, kBlue, c.setup.relief);
            both(plane, [&] {
                plane.changeDisplayColors(kGreen, translucent, kBlack, kYellow);
                plane.setDisplayEdges(!c.setup.relief);
            });
        }
        const graphics::Picture beneath = underlay(c.setup.W, c.setup.H);
        for (const auto& [stamped, drawn] : pictures) {
            // Two untouched underlays would match perfectly, so the reference picture must first
            // be shown to contain blocks.
            ASSERT_NE(drawn.image(), beneath.image()) << "no blocks drawn to compare";
            const Difference d = compare(stamped, drawn, kTolerance);
            // The other axes have one strict limit for every pixel; here the sub-pixel shift calls
            // for a limit on the size of the differences and on their share.
            if (c.setup.axis == 2) {
                EXPECT_LE(d.largest, kAxis2Largest);
                EXPECT_LE(d.share, kAxis2Share);
                EXPECT_LE(compare(stamped, drawn, kAxis2Edge).share, kAxis2EdgeShare);
            } else {
                EXPECT_LE(d.largest, kTolerance);
            }
        }
    }
}

TEST(PlaneTrace, CreationWritesTheLayoutLines) {
    struct Case {
        Variant variant;
        Scene setup;
        // The expected text is matched whole, including line order and the final newline. Heights
        // come before widths: 390 520 for the usable area, and 40 x 50 for a lattice of 50 columns
        // and 40 rows.
        const char* lines;
    };
    const Case cases[] = {
        {Variant::Quendra, {100, 100, 800, 600, 0},
         "Dibujando en un rectangulo 390 520\nAltura en celulas 100 Ancho en celulas 100\n"
         "Salieron 100 x 100 mosaicos\n"},
        {Variant::Tolvika, {100, 100, 800, 600, 1},
         "Dibujando en un rectangulo 390 520\nSalieron 100 x 100 mosaicos\n"},
        {Variant::Quendra, {50, 40, 800, 600, 2},
         "Dibujando en un rectangulo 390 520\nAltura en celulas 40 Ancho en celulas 50\nCuadros de 9 10\n"
         "Salieron 40 x 50 mosaicos\n"},
        {Variant::Tolvika, {1000, 1000, 800, 600, 3},
         "Dibujando en un rectangulo 390 520\nsub lines 1 sub ring 1\ndespues sub lines 3 sub ring 2\n"
         "Cuadros de 1 1\nSalieron 333 x 500 mosaicos\n"},
        // Tiles grow to 2 × 2 afterwards; the line gives them as first worked out.
        {Variant::Tolvika, {300, 200, 800, 600, 3},
         "Dibujando en un rectangulo 390 520\nsub lines 1 sub ring 1\ndespues sub lines 1 sub ring 1\n"
         "Cuadros de 1 1\nSalieron 200 x 300 mosaicos\n"},
        {Variant::Quendra, {100, 100, 800, 600, 4},
         "Dibujando en un rectangulo 390 520\nAltura en celulas 100 Ancho en celulas 100\nSalieron 0 x 0 mosaicos\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Capturing has to begin before the plane is made, since the constructor writes the lines.
        // Each pass ends its own capture in the comparison below, so the text of one case does not
        // run into the next.
        testing::internal::CaptureStdout();
        if (c.variant == Variant::Quendra) {
            // The plane is dropped at once; only what its creation printed is of interest.
            makeQuendra(c.setup);
        } else {
            makeTolvika(c.setup);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
    }
}

}  // namespace
