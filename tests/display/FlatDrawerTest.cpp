// The flat drawers: pictures of the grid, population history, set-ups and switches.
#include "automata/ByteShuffle.h"
#include "display/CellPicture.h"
#include "display/LatticeDrawer.h"
#include "display/LatticeLifeDrawer.h"

#include "DrawerColors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

using automata::Grid;
using graphics::Color;
using testing_support::gridOf;
using testing_support::kExcited;
using testing_support::kRefractory;
using testing_support::kRest;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// Compares the 8-bit channels, alpha included, so the floating-point components of a Color go
// through the same rounding as the painted pixel.
bool is(const QColor& pixel, const Color& colour) { return pixel.rgba() == colour.toQColor().rgba(); }

// Gives a drawer with colours and cell size but no lattice yet; a test that wants the drawer's own
// pictures calls a set-up first.
display::LatticeDrawer coloured(int cellSize) {
    display::LatticeDrawer drawer;
    drawer.setColorRest(kRest);
    drawer.setColorExcited(kExcited);
    drawer.setColorRefractory(kRefractory);
    drawer.setCellSize(cellSize);
    return drawer;
}

// Picture rows count from the bottom while grid rows count from the top. With 4 rows of 3 pixels
// the picture is 12 high: grid row 0 covers y 9 to 11 and row 3 covers y 0 to 2, while column 4
// covers x 12 to 14.
TEST(LatticeDrawer, CornerCellsFillTheirCornerSquares) {
    const int s = 3;
    display::LatticeDrawer drawer = coloured(s);
    traceOf([&] { drawer.setupLattice(5, 4, 1.0, 0.0, 0.0, 1, 2); });
    Grid grid(5, 4);
    grid[0][0] = 1;  // top-left
    grid[3][4] = 2;  // bottom-right
    grid[1][2] = 5;  // no state: background
    // The set-up before this gives the lattice its size of 5 by 4; this then replaces its cells
    // with the hand-made ones.
    drawer.active().changeSpace(grid);
    const graphics::Picture picture = drawer.getInitialImage();
    ASSERT_EQ(picture.width(), 15);
    ASSERT_EQ(picture.height(), 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 15; ++x) {
            const bool topLeft = x < s && y >= 12 - s;
            const bool bottomRight = x >= 12 && y < s;
            const Color expected = topLeft ? kExcited : (bottomRight ? kRefractory : kRest);
            EXPECT_TRUE(is(picture.pixel(x, y), expected)) << x << "," << y;
        }
    }
}

// No set-up is made: drawInImage works from the grid it is given and needs just the drawer's
// colours and cell size. One cell of 7 pixels must reach from corner to corner.
TEST(LatticeDrawer, DrawsAnyGridIntoAPictureOfItsSize) {
    display::LatticeDrawer drawer = coloured(7);
    graphics::Picture picture(7, 7);
    drawer.drawInImage(picture, gridOf({"1"}), 1, 1);
    EXPECT_TRUE(is(picture.pixel(0, 0), kExcited));
    EXPECT_TRUE(is(picture.pixel(6, 6), kExcited));
}

// The picture as a drawer would paint it square by square: background over a transparent
// picture, then each shown cell's colour over that.
graphics::Picture squareBySquare(const Grid& grid, int width, int height, int cellSize, const Color& background,
                                const std::vector<Color>& states) {
    graphics::Picture picture(width, height);
    picture.fillRect(0, 0, width, height, background);
    // Row r starts at y = height - (r + 1) * cellSize, so the grid hangs from the top-left corner.
    // In a picture 11 high with 4 rows of 2 pixels, row 0 starts at y 9 and row 3 at y 3, which
    // leaves y 0 to 2 as background.
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.columns(); ++c) {
            const int code = grid[r][c];
            // Code 1 takes states[0], code 2 takes states[1]. Zero, negative codes and codes past
            // the list leave the background, so a list of one colour describes a Life picture,
            // where code 2 is not drawn.
            if (code >= 1 && code <= static_cast<int>(states.size()))
                picture.fillRect(c * cellSize, height - (r + 1) * cellSize, cellSize, cellSize,
                                 states[static_cast<std::size_t>(code - 1)]);
        }
    }
    return picture;
}

TEST(FlatPicture, EveryPixelAsPaintedSquareBySquare) {
    // A translucent state has to blend with the background and a clear one has to let it show
    // unchanged; a drawer that just copied the state's colour into the pixels would differ from
    // the reference here.
    constexpr Color kTranslucent{0.2, 0.8, 0.4, 0.5};
    constexpr Color kClear{0.9, 0.1, 0.3, 0.0};
    // Seven of the eleven entries are 0, 1 or 2, so states turn up often among the codes that
    // stand for none, which include both ends of a signed byte.
    const automata::Cell codes[] = {0, 1, 2, 0, 1, 3, -1, 127, -128, 2, 0};
    std::srand(17);
    struct Case {
        int columns, rows, cellSize;
        int extraWidth, extraHeight;  // picture pixels beyond the grid
        Color background, first, second;
    };
    // The cell sizes 1, 2, 3, 4 and 7 are combined with opaque, translucent and clear colours. The
    // last row's picture is 5 pixels wider and 3 higher than its grid, and that margin must come
    // out as background.
    const Case cases[] = {
        {37, 5, 1, 0, 0, kRest, kExcited, kRefractory},  {19, 4, 2, 0, 0, kRest, kTranslucent, kRefractory},
        {8, 3, 3, 0, 0, kTranslucent, kExcited, kClear}, {21, 6, 4, 0, 0, kRest, kExcited, kRefractory},
        {5, 5, 7, 0, 0, kClear, kTranslucent, kExcited}, {9, 4, 2, 5, 3, kRest, kExcited, kRefractory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " cell size " << c.cellSize << " extra "
                                        << c.extraWidth << "," << c.extraHeight);
        Grid grid(c.columns, c.rows);
        for (automata::Cell& cell : grid.cells()) cell = codes[std::rand() % std::size(codes)];
        const int width = c.columns * c.cellSize + c.extraWidth;
        const int height = c.rows * c.cellSize + c.extraHeight;

        display::LatticeDrawer excitable;
        excitable.setColorRest(c.background);
        excitable.setColorExcited(c.first);
        excitable.setColorRefractory(c.second);
        excitable.setCellSize(c.cellSize);
        graphics::Picture three(width, height);
        excitable.drawInImage(three, grid, c.columns, c.rows);
        EXPECT_EQ(three.image(), squareBySquare(grid, width, height, c.cellSize, c.background, {c.first, c.second}).image());

        display::LatticeLifeDrawer life;
        life.setColorDeath(c.background);
        life.setColorAlive(c.first);
        life.setCellSize(c.cellSize);
        graphics::Picture two(width, height);
        // The same grid goes through the Life drawer, which has one state colour, so cells of code
        // 2 must now show the background.
        life.drawInImage(two, grid, c.columns, c.rows);
        EXPECT_EQ(two.image(), squareBySquare(grid, width, height, c.cellSize, c.background, {c.first}).image());

        // A drawer's own pictures are made without clearing first: every pixel is painted.
        traceOf([&] { excitable.setupLattice(c.columns, c.rows, 1.0, 0.0, 0.0, 1, 2); });
        // The picture asked for next is exactly columns * cellSize by rows * cellSize, so the
        // extra margin of the last case plays no part in this comparison.
        excitable.active().changeSpace(grid);
        EXPECT_EQ(excitable.getInitialImage().image(),
                  squareBySquare(grid, c.columns * c.cellSize, c.rows * c.cellSize, c.cellSize, c.background,
                                 {c.first, c.second})
                      .image());
    }
}

TEST(FlatPicture, APictureStillHeldIsNeverDrawnOver) {
    // Drawers reuse the pixels of pictures nobody holds any more; one a caller keeps must
    // stay as it was handed out, however many steps follow.
    display::LatticeLifeDrawer drawer;
    drawer.setCellSize(2);
    std::srand(5);
    traceOf([&] { drawer.setupLattice(40, 30, 0.5, 0.5, "3", "23"); });
    // A QImage shares its pixels with the picture it was copied from, so holding `first` keeps
    // that memory in use after the temporary picture is gone.
    const QImage first = drawer.getInitialImage().image();
    // copy() duplicates the pixels. A plain assignment would share them with `first`, and the
    // comparison after the loop would then compare the memory with itself.
    const QImage kept = first.copy();
    // A null image, whose constBits() is a null pointer, so the first pass through the loop has
    // nothing real to collide with.
    QImage previous;
    for (int step = 0; step < 6; ++step) {
        const QImage next = drawer.getEvolutionImage().image();
        // Compares addresses, not colours. constBits() is needed because bits() would detach a
        // shared image and give it new memory. `previous` is still held at this point, so two
        // earlier pictures are in use and `next` must have a third buffer.
        EXPECT_NE(next.constBits(), first.constBits());
        EXPECT_NE(next.constBits(), previous.constBits());
        previous = next;
    }
    EXPECT_EQ(first, kept);
    // The pictures handed out still show the lattice as it is now.
    display::LatticeLifeDrawer reference;
    reference.setCellSize(2);
    traceOf([&] { reference.setupLattice(40, 30, 1.0, 0.0, "3", "23"); });
    // The reference drawer gets the stepped lattice's cells and paints them as its first picture.
    // Both drawers use cell size 2, so equal cells must give equal images.
    reference.active().changeSpace(drawer.active().evolutionSpace());
    EXPECT_EQ(previous, reference.getInitialImage().image());
}

TEST(FlatPicture, APictureLetGoLendsItsPixelsToTheNext) {
    // Its pixels are the warmest in the cache; once it is held, the next goes elsewhere.
    display::LatticeLifeDrawer drawer;
    std::srand(5);
    traceOf([&] { drawer.setupLattice(40, 30, 0.5, 0.5, "3", "23"); });
    // The temporary picture and image die at the end of this statement, which frees the buffer for
    // reuse. Just the address is kept, for comparison; it must not be read through.
    const uchar* const released = drawer.getInitialImage().image().constBits();
    // Keeping this image is what makes the last check meaningful: while `held` shares the buffer,
    // the next picture has to be given another one.
    const QImage held = drawer.getEvolutionImage().image();
    EXPECT_EQ(held.constBits(), released);
    EXPECT_NE(drawer.getEvolutionImage().image().constBits(), released);
}

// Every version of a row's pixels this processor runs, the portable one included, against
// the colours looked up cell by cell: every code, rows of one to a few vectors of 8 or 16
// cells with and without a tail, every cell size up to two vectors of pixels and a tail,
// and rows starting at every pixel position within a vector (the vector versions find the
// first vector boundary before their whole-vector stores).
TEST(FlatPicture, EveryRowVersionGivesEachCellItsColour) {
    // The three functions share one signature, so one loop can drive them. A version the processor
    // cannot run is skipped, since calling it would execute instructions the processor does not
    // have.
    struct Version {
        const char* name;
        bool available;
        void (*colour)(const automata::Cell*, QRgb*, int, int, const display::Palette&);
    };
    const Version versions[] = {
        {"portable", true, display::detail::colourRowPortable},
        {"SSSE3", automata::canShuffleBytes(), display::detail::colourRowShuffled},
        {"AVX2", automata::canShuffleWideBytes(), display::detail::colourRowWide},
    };
    // Entry 0 is the background, also used for codes that are no state; entries 1 and 2 belong to
    // codes 1 and 2. kUntouched equals none of them, so a stray write cannot pass for an untouched
    // pixel.
    const display::Palette palette{0xff102030u, 0x80402010u, 0xffa0b0c0u};
    constexpr QRgb kUntouched = 0x12345678u;
    std::srand(23);
    for (const int n : {1, 7, 8, 9, 15, 16, 17, 31, 33, 256, 487}) {
        // Outside the 256-cell row the codes run from -2 to 4: two states among five values that
        // must all take palette[0].
        std::vector<automata::Cell> cells(static_cast<std::size_t>(n));
        // At 256 cells each code from -128 to 127 once, else codes around the states.
        for (int j = 0; j < n; ++j)
            cells[static_cast<std::size_t>(j)] = static_cast<automata::Cell>(n == 256 ? j - 128 : std::rand() % 7 - 2);
        // Eight 4-byte pixels fill a 32-byte vector, so 17 means two whole vectors and one pixel
        // more for a single cell.
        for (int cellSize = 1; cellSize <= 17; ++cellSize) {
            // The row with one untouched pixel on either side, which no version may write.
            std::vector<QRgb> expected{kUntouched};
            for (const automata::Cell code : cells)
                expected.insert(expected.end(), static_cast<std::size_t>(cellSize),
                                code == 1 ? palette[1] : code == 2 ? palette[2] : palette[0]);
            expected.push_back(kUntouched);
            for (const Version& version : versions) {
                if (!version.available) continue;
                // Phases 0 to 7 are all the pixel positions within a 32-byte vector.
                for (std::size_t phase = 0; phase < 8; ++phase) {
                    SCOPED_TRACE(testing::Message() << version.name << ", " << n << " cells of " << cellSize
                                                    << " from pixel " << phase << " of a vector");
                    // The 16 spare pixels leave room for the shift: `first` is at most 8 + 7 = 15,
                    // and the compared range starts one pixel before it, so that range ends inside
                    // the buffer.
                    std::vector<QRgb> pixels(expected.size() + 16, kUntouched);
                    // The row starts `phase` pixels past a 32-byte boundary, after its guard.
                    const auto address = reinterpret_cast<std::uintptr_t>(pixels.data());
                    // The division gives the pixels up to the next 32-byte boundary, 1 to 8 of
                    // them, so there is always room for the left guard. If the address is 16 past
                    // a boundary and phase is 3, this is 4 + 3 = 7: byte 28 of the buffer, 12
                    // bytes or 3 pixels past the boundary.
                    const auto first = static_cast<std::ptrdiff_t>((32 - address % 32) / 4 + phase);
                    version.colour(cells.data(), pixels.data() + first, n, cellSize, palette);
                    // The slice starts at the left guard and ends with the right one, so a wrong
                    // colour and a write just outside the row both show up in this one comparison.
                    ASSERT_EQ(std::vector<QRgb>(pixels.begin() + first - 1,
                                                pixels.begin() + first - 1 + static_cast<std::ptrdiff_t>(expected.size())),
                              expected);
                }
            }
        }
    }
}

// An initial picture restarts the history with one entry and an evolution picture appends one. Two
// initial pictures in a row therefore leave a single entry, here 40 * 30 = 1200 cells at rest.
TEST(LatticeDrawer, HistoryHoldsOneEntryPerPictureSinceTheLastInitialPicture) {
    display::LatticeDrawer drawer = coloured(1);
    traceOf([&] { drawer.setupLattice(40, 30, 1.0, 0.0, 0.0, 1, 2); });
    drawer.getInitialImage();
    drawer.getInitialImage();
    EXPECT_EQ(drawer.densityRest(), std::vector<double>{1200});
    EXPECT_EQ(drawer.densityExcited(), std::vector<double>{0});

    std::srand(3);
    traceOf([&] { drawer.setupLattice(40, 30, 0.5, 0.3, 0.2, 1, 3); });
    EXPECT_EQ(drawer.densityRest().size(), 1u);  // set-ups leave the history alone
    drawer.getInitialImage();
    for (int i = 0; i < 3; ++i) drawer.getEvolutionImage();
    // One entry from the initial picture and three from the steps; the entry left from the earlier
    // set-up is gone.
    ASSERT_EQ(drawer.densityRest().size(), 4u);
    ASSERT_EQ(drawer.densityExcited().size(), 4u);
    ASSERT_EQ(drawer.densityRefractory().size(), 4u);
    // Every cell is in exactly one of the three states, so the three counts of an entry must add
    // up to the whole lattice.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(drawer.densityRest()[i] + drawer.densityExcited()[i] + drawer.densityRefractory()[i], 1200);
    EXPECT_EQ(drawer.densityExcited().back(), drawer.getCounterExcited());
    EXPECT_EQ(drawer.getCurrentTime(), 3);

    // Clearing puts the cells to rest but does not touch the history; the next initial picture
    // replaces the four entries with one.
    drawer.clear();
    EXPECT_EQ(drawer.densityRest().size(), 4u);
    drawer.getInitialImage();
    EXPECT_EQ(drawer.densityRest(), std::vector<double>{1200});
}

TEST(LatticeDrawer, SetUpsChooseTheLatticeAndTrace) {
    display::LatticeDrawer drawer;
    // The first trace line gives columns before rows, the second rows before columns, so 6 by 4
    // appears as "6 4" and then "4x6". The text is compared exactly.
    EXPECT_EQ(traceOf([&] { drawer.setupLattice(6, 4, 0.5, 0.5, 0.0, 2, 3); }), "Dimensions 6 4\nPoniendo dim 4x6\n");
    EXPECT_EQ(drawer.latticeType(), 0);
    EXPECT_EQ(drawer.plainLattice().theta1(), 2);
    // The third and fourth arguments are the memory length, 3, and the memory function type, 1.
    // Under that type counts of 2, 1 and 0 for states 0, 1 and 2 give state 2, the one seen least.
    traceOf([&] { drawer.setupLatticeWM(6, 4, 3, 1, 0.5, 0.5, 0.0, 1, 4); });
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_EQ(drawer.memoryLattice().getTau(), 3);
    // The type is set before sizing, so the table was built for it: least frequent.
    EXPECT_EQ(drawer.memoryLattice().memoryFunction(2, 1, 0), 2);
    EXPECT_EQ(drawer.getCounterRest() + drawer.getCounterExcited() + drawer.getCounterRefractory(), 24);
}

TEST(LatticeDrawer, FilesLoadIntoTheLatticeOfTheirKind) {
    ScratchFolder folder;
    display::LatticeDrawer drawer;
    bool loaded = false;
    // The file gives its kind, then rows and columns, then one line of digits per row. The two 1s
    // in it are the two excited cells counted below, and saving must give back the same text.
    EXPECT_EQ(traceOf([&] { loaded = drawer.setupLatticeFromFile(1, 2, folder.write("p.txt", "Q7\n2 3\n012\n210\n")); }),
              "Poniendo dim 2x3\nDimensiones 2 x 3\nCargo el archivo\n");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(drawer.latticeType(), 0);
    EXPECT_EQ(drawer.getCounterExcited(), 2);
    ASSERT_TRUE(drawer.saveCurrentLattice(folder.path() / "again.txt"));
    EXPECT_EQ(folder.read("again.txt"), "Q7\n2 3\n012\n210\n");

    const std::string trace = traceOf([&] {
        loaded = drawer.setupLatticeWMFromFile(0, 1, 2, folder.write("m.txt", "Q7WM\n2 2\n1\n01\n20\n\n01\n20\n"));
    });
    EXPECT_TRUE(loaded);
    // Just the closing line is compared: "Configuro lattWM" and its newline are 17 characters.
    EXPECT_EQ(trace.substr(trace.size() - 17), "Configuro lattWM\n");
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_EQ(drawer.getCurrentTime(), 1);
    traceOf([&] { EXPECT_FALSE(drawer.setupLatticeWMFromFile(0, 1, 2, folder.path() / "absent.txt")); });

    // A file that cannot be loaded leaves the drawer as it was, the active lattice included.
    traceOf([&] { EXPECT_FALSE(drawer.setupLatticeFromFile(7, 7, folder.write("bad.txt", "Q7\n2 2\n01\n1"))); });
    // The bad file's second row is one digit short. The load asked for the plain lattice with
    // thresholds 7 and 7, so a change made before the file was fully read would show in the type
    // or in theta1.
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_EQ(drawer.plainLattice().theta1(), 1);
}

TEST(LatticeDrawer, SwitchingKeepsEveryCellAndStartsTheMemoryFromIt) {
    std::srand(17);
    display::LatticeDrawer drawer;
    traceOf([&] { drawer.setupLatticeWM(9, 7, 2, 0, 0.5, 0.3, 0.2, 1, 2); });
    for (int i = 0; i < 3; ++i) drawer.getEvolutionImage();
    // A copy, not a reference, because the switches below change which lattice is active and what
    // it holds.
    const Grid before = drawer.active().evolutionSpace();
    traceOf([&] { drawer.changeToLattice(1, 2); });
    EXPECT_EQ(drawer.latticeType(), 0);
    EXPECT_EQ(drawer.active().evolutionSpace(), before);
    traceOf([&] { drawer.changeToLatticeWM(2, 0, 1, 2); });
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_EQ(drawer.active().evolutionSpace(), before);
}

// With a memory of one state and the most frequent state chosen, a step with memory is a
// plain step, so switching a running plain lattice to that memory must not change its course.
TEST(LatticeDrawer, SwitchingToAMemoryOfOneContinuesThePlainRun) {
    std::srand(23);
    display::LatticeDrawer plain;
    traceOf([&] { plain.setupLattice(12, 10, 0.6, 0.2, 0.2, 1, 3); });
    plain.getEvolutionImage();
    // Copies the running drawer, lattice included, after one step. From here the two must advance
    // independently, or stepping one would disturb the other.
    display::LatticeDrawer switched = plain;
    traceOf([&] { switched.changeToLatticeWM(1, 0, 1, 3); });
    // Switching restarts the clock, although the plain lattice had already made a step; the cells
    // carry over, the time does not.
    EXPECT_EQ(switched.getCurrentTime(), 0);
    for (int i = 0; i < 3; ++i) {
        plain.getEvolutionImage();
        switched.getEvolutionImage();
        // Compared after every step, so that the first step at which the runs part is the one
        // reported; ASSERT stops there because later steps would differ as well.
        ASSERT_EQ(rowsOf(switched.active().evolutionSpace()), rowsOf(plain.active().evolutionSpace())) << i;
    }
}

TEST(LatticeDrawer, PicturesBeforeAnySetUpDoNotFail) {
    display::LatticeDrawer drawer;
    EXPECT_TRUE(drawer.getEvolutionImage().isEmpty());
    EXPECT_TRUE(drawer.getInitialImage().isEmpty());
    // Selects the lattice with memory, which has not been set up either, so both kinds are tried
    // without a size.
    drawer.setLatticeType(1);
    EXPECT_TRUE(drawer.getEvolutionImage().isEmpty());
    // The first evolution picture added an entry, the initial picture restarted the history with
    // one, and the last evolution picture appended another: two entries, both of zero cells.
    EXPECT_EQ(drawer.densityRest(), std::vector<double>({0, 0}));
}

display::LatticeLifeDrawer lifeDrawer() {
    display::LatticeLifeDrawer drawer;
    drawer.setColorDeath(kRest);
    drawer.setColorAlive(kExcited);
    drawer.setCellSize(2);
    return drawer;
}

// Three columns and two rows at cell size 2 give 6 by 4 pixels. The 1 in the top-left corner
// covers x 0 to 1 and y 2 to 3; the 2 at bottom right covers x 4 to 5 and y 0 to 1.
TEST(LatticeLifeDrawer, DrawsLivingCellsOnlyAndRecordsTheLivingCount) {
    display::LatticeLifeDrawer drawer = lifeDrawer();
    EXPECT_EQ(traceOf([&] { drawer.setupLattice(3, 2, 1.0, 0.0, "3", "23"); }), "Dimensions 3 2\nPoniendo dim 2x3\n");
    Grid grid = gridOf({"100", "002"});
    drawer.active().changeSpace(grid);
    const graphics::Picture picture = drawer.getInitialImage();
    ASSERT_EQ(picture.width(), 6);
    ASSERT_EQ(picture.height(), 4);
    EXPECT_TRUE(is(picture.pixel(0, 3), kExcited));
    EXPECT_TRUE(is(picture.pixel(1, 2), kExcited));
    EXPECT_TRUE(is(picture.pixel(5, 0), kRest));  // code 2 is no state of this automaton
    EXPECT_TRUE(is(picture.pixel(2, 3), kRest));
    EXPECT_EQ(drawer.densityAlive(), std::vector<double>{0});  // counters not yet recounted

    drawer.getEvolutionImage();
    EXPECT_EQ(drawer.densityAlive().size(), 2u);
    // The step has recounted the cells, so the newest history entry and the counter must agree
    // again.
    EXPECT_EQ(drawer.densityAlive().back(), drawer.getCounterAlive());
}

TEST(LatticeLifeDrawer, SetUpsFilesAndSwitches) {
    ScratchFolder folder;
    std::srand(5);
    display::LatticeLifeDrawer drawer = lifeDrawer();
    traceOf([&] { drawer.setupLatticeWMemory(8, 6, 2, 2, 0.5, 0.5, "3", "23"); });
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_EQ(drawer.getCounterAlive() + drawer.getCounterDeath(), 48);
    EXPECT_EQ(drawer.memoryLattice().memoryFunction(2, 0), 1);  // parity, built for the type set first

    // Kept as a copy so that both switches, to the plain lattice and back to one with memory, can
    // be checked against the same cells.
    const Grid before = drawer.active().evolutionSpace();
    drawer.changeToLattice("36", "23");
    EXPECT_EQ(drawer.latticeType(), 0);
    EXPECT_EQ(drawer.active().evolutionSpace(), before);
    EXPECT_TRUE(drawer.plainLattice().born(6));
    traceOf([&] { drawer.changeToLatticeWM("3", "23", 3, 0); });
    EXPECT_EQ(drawer.active().evolutionSpace(), before);
    EXPECT_EQ(drawer.memoryLattice().getTau(), 3);

    // Called while the lattice with memory is active: changing the rule this way also makes the
    // plain lattice the active one.
    drawer.changeLatticeRule("2", "");
    EXPECT_EQ(drawer.latticeType(), 0);
    EXPECT_TRUE(drawer.plainLattice().born(2));

    bool loaded = false;
    EXPECT_EQ(traceOf([&] {
                  loaded = drawer.setupLatticeLifeFromFile("3", "23", folder.write("l.txt", "LIFELIKE\n2 2\n01\n11\n"));
              }),
              "Poniendo dim 2x2\nDimensiones 2 x 2\nCargo el archivo\n");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(drawer.getCounterAlive(), 3);
    const std::string trace = traceOf([&] {
        // The last argument is the memory function type, read back through functionType() below.
        // In the set-up by size the type stands before the proportions instead.
        loaded = drawer.setupLatticeLifeWMemoryFromFile("3", "23", folder.write("m.txt", "LIFELIKEWM\n2 2\n1\n01\n11\n\n01\n11\n"), 1);
    });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_EQ(drawer.memoryLattice().functionType(), 1);
    EXPECT_EQ(trace.substr(trace.size() - 17), "Cargo el archivo\n");
    // The file is well formed but of the other automaton's kind, so it must be refused. Neither
    // the active lattice nor the plain lattice's rule may change, hence the check that birth on 0
    // was not taken over.
    traceOf([&] { EXPECT_FALSE(drawer.setupLatticeLifeFromFile("0", "", folder.write("q.txt", "Q7\n2 2\n01\n10\n"))); });
    EXPECT_EQ(drawer.latticeType(), 1);
    EXPECT_FALSE(drawer.plainLattice().born(0));
}

TEST(LatticeLifeDrawer, SwitchingToAMemoryOfOneContinuesThePlainRun) {
    std::srand(29);
    display::LatticeLifeDrawer plain;
    traceOf([&] { plain.setupLattice(12, 10, 0.6, 0.4, "3", "23"); });
    plain.getEvolutionImage();
    display::LatticeLifeDrawer switched = plain;
    // Memory length 1 and type 0 come after the rule here, while LatticeDrawer's changeToLatticeWM
    // takes them before the thresholds. With one remembered state the step sees the present cells,
    // so both runs must stay equal.
    traceOf([&] { switched.changeToLatticeWM("3", "23", 1, 0); });
    for (int i = 0; i < 3; ++i) {
        plain.getEvolutionImage();
        switched.getEvolutionImage();
        ASSERT_EQ(rowsOf(switched.active().evolutionSpace()), rowsOf(plain.active().evolutionSpace())) << i;
    }
}

}  // namespace
