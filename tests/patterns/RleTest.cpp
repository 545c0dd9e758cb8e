// RLE files: files as Golly and other programs write them, refusals, and export then import.
#include "patterns/Rle.h"

#include "automata/Limits.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

using automata::Grid;
using patterns::readRle;
using patterns::writeRle;
using testing_support::gridOf;
using testing_support::rowsOf;

namespace {

// Checks the RLE reader and writer apart against tables of hand-written results, then together.
// Fixture files and short texts go through readRle, and the cells come back as one string of
// digits per row for comparison, while grids built from such strings go through writeRle and must
// give the exact text. Random grids are then written and read back, which ties both directions to
// each other. A table case is named in the failure trace, so a broken row can be found without a
// debugger.
std::string fixture(const std::string& name) {
    // Binary mode keeps CR LF pairs as they are on platforms whose text mode would turn them into
    // LF, or glider_crlf.rle would test nothing of its own.
    std::ifstream in(std::string(PATTERNS_FIXTURES) + "/" + name, std::ios::binary);
    // ASSERT_TRUE would not compile here, since it returns void from a function that returns a
    // string. After a failed open the helper goes on and returns an empty text, which readRle then
    // refuses with "no header".
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// getline drops the line feed and gives no extra empty line after a final one: "a\nb\n" becomes
// two lines, so the last entry of a written file is the line that holds '!'.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One string per row with one digit per cell, the digit being the cell's state. The number of
// states is handed to the reader and is not taken from the file's rule.
struct FileCase {
    const char* file;
    int states;
    std::vector<std::string> rows;
    const char* rule;
};

TEST(ReadRle, ReadsFilesAsEstablishedProgramsWriteThem) {
    const std::vector<std::string> glider = {"010", "001", "111"};
    // The expected rules stand in three notations, B3/S23, 23/3 and /2/3: the reader hands on the
    // rule's text and does not bring it to one form.
    const FileCase cases[] = {
        {"glider.rle", 2, glider, "B3/S23"},
        {"glider_crlf.rle", 2, glider, "B3/S23"},
        {"r_pentomino_sb.rle", 2, {"011", "110", "010"}, "23/3"},
        {"brain_torus.rle", 3, {"0120", "1002", "0000", "1100", "0000"}, "/2/3"},
        {"gosper_glider_gun.rle", 2,
         {"000000000000000000000000100000000000",
          "000000000000000000000010100000000000",
          "000000000000110000001100000000000011",
          "000000000001000100001100000000000011",
          "110000000010000010001100000000000000",
          "110000000010001011000010100000000000",
          "000000000010000010000000100000000000",
          "000000000001000100000000000000000000",
          "000000000000110000000000000000000000"},
         "B3/S23"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        const support::Result<patterns::RlePattern> read = readRle(fixture(c.file), c.states);
        // Stops the test before read-> touches a result that holds no pattern.
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_TRUE(read.error().empty());
        EXPECT_EQ(rowsOf(read->cells), c.rows);
        EXPECT_EQ(read->rule, c.rule);
    }
}

// The rule defaults to the empty string, which is what the reader gives for a header with no rule
// field and for one whose rule is blank.
struct TextCase {
    const char* what;
    std::string text;
    int states;
    std::vector<std::string> rows;
    const char* rule = "";
};

TEST(ReadRle, ToleratesWhatWritersVary) {
    // In "o3$o!" the count moves three rows down from row 0, so rows 1 and 2 stay empty, the
    // second cell lands in row 3 and row 4, never mentioned, is dead. In "1\n2o" the digits join
    // across the line end into a run of 12. Row ends past the bottom, as in "o$o$$5$!", do no harm
    // as long as no cell follows them.
    const TextCase cases[] = {
        {"no spaces in the header, no rule", "x=3,y=2\n2o$bo!", 2, {"110", "010"}},
        {"spaces everywhere", "  x =3 ,  y= 2 , rule =  B3/S23  \n o b o $ 2 o !", 2, {"101", "110"}, "B3/S23"},
        {"torus and plane suffixes stripped", "x = 2, y = 1, rule = B36/S23:T0,0\no!", 2, {"10"}, "B36/S23"},
        {"plane suffix stripped", "x = 2, y = 1, rule = B3/S23:P40,30\n2o!", 2, {"11"}, "B3/S23"},
        {"an empty rule", "x = 1, y = 1, rule =\no!", 2, {"1"}},
        {"a field of another program skipped", "x = 2, y = 1, gen = 12, rule = B3/S23\nbo!", 2, {"01"}, "B3/S23"},
        {"comments and blank lines anywhere", "\n#C a\n\nx = 2, y = 2\n#C b\no\n\n  #C c\n$bo!", 2, {"10", "01"}},
        {"body over lines, an item split by a line end", "x = 12, y = 2\n1\n2o$o!", 2,
         {"111111111111", "100000000000"}},
        {"lone CR line ends", "#C a\rx = 2, y = 2\ro$\rbo!\r", 2, {"10", "01"}},
        {"multi-state letters for 2 states", "x = 3, y = 1\nA.A!", 2, {"101"}},
        {"two-state letters for 3 states", "x = 4, y = 1\nob2B!", 3, {"1022"}},
        {"merged empty rows", "x = 1, y = 5\no3$o!", 2, {"1", "0", "0", "1", "0"}},
        {"trailing dead cells written out", "x = 3, y = 2\n3b$2b1o!", 2, {"000", "001"}},
        {"trailing row ends beyond the bottom", "x = 1, y = 2\no$o$$5$!", 2, {"1", "1"}},
        {"anything after '!' ignored", "x = 1, y = 1\no!zz 3C\n#whatever\nx = 9", 2, {"1"}},
        {"no final '!'", "x = 2, y = 2\no$bo\n", 2, {"10", "01"}},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBFx = 1, y = 1\no!", 2, {"1"}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const support::Result<patterns::RlePattern> read = readRle(c.text, c.states);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(rowsOf(read->cells), c.rows);
        EXPECT_EQ(read->rule, c.rule);
    }
}

// The text is a std::string because one case carries a NUL byte, at which a plain C string would
// end.
struct Refusal {
    const char* what;
    std::string text;
    int states;
    const char* reason;  // a part of the message that names the fault
};

TEST(ReadRle, RefusesBrokenFilesWithTheirReason) {
    // The size 8193 by 8192 makes 67117056 cells, one column more than the 67108864 of 8192 by
    // 8192. The square of 2147483647 does not fit an int, so that size must be refused without
    // relying on an int product. Dead cells count against the width like living ones: "o3b" needs
    // 4 columns of 3. The NUL case passes its length, 17, since the constructor would otherwise
    // stop at the NUL and lose the cells after it.
    const Refusal cases[] = {
        {"an empty text", "", 2, "no header"},
        {"comments only", "#N Glider\n#C nothing else\n", 2, "no header"},
        {"a body with no header", "bob$2bo$3o!", 2, "no header"},
        {"fields without commas", "x = 3 y = 3\n3o!", 2, "malformed"},
        {"a size in words", "x = three, y = 3\n3o!", 2, "malformed"},
        {"a size with junk", "x = 3b, y = 3\n3o!", 2, "malformed"},
        {"a field twice", "x = 3, x = 3, y = 3\n3o!", 2, "malformed"},
        {"no x", "y = 3, rule = B3/S23\n3o!", 2, "width x"},
        {"no y", "x = 3\n3o!", 2, "height y"},
        {"x zero", "x = 0, y = 3\n!", 2, "positive"},
        {"y negative", "x = 3, y = -2\n!", 2, "positive"},
        {"x beyond an int", "x = 99999999999999999999, y = 1\no!", 2, "too large"},
        {"too many cells", "x = 8193, y = 8192\no!", 2, "cells"},
        {"cells beyond int multiplication", "x = 2147483647, y = 2147483647\no!", 2, "cells"},
        {"a run count beyond an int", "x = 3, y = 3\n99999999999999999999999o!", 2, "too large"},
        {"a run past the width", "x = 3, y = 3\n4o!", 2, "width x = 3"},
        {"a row past the width", "x = 3, y = 3\nbob2o!", 2, "width x = 3"},
        {"dead cells past the width", "x = 3, y = 1\no3b!", 2, "width x = 3"},
        {"more rows than y", "x = 3, y = 2\no$o$o!", 2, "height y = 2"},
        {"a row end count past y then a cell", "x = 3, y = 2\n2147483647$o!", 2, "height y = 2"},
        {"a run count of 0", "x = 3, y = 1\n0o!", 2, "count of 0"},
        {"a count before '!'", "x = 3, y = 1\no2!", 2, "run count"},
        {"a count at the end of the text", "x = 3, y = 1\no2", 2, "run count"},
        {"refractory cells in 2 states", "x = 3, y = 1\nAB!", 2, "'B'"},
        {"a fourth state in 3 states", "x = 3, y = 1\nABC!", 3, "'C'"},
        {"a two-letter state", "x = 3, y = 1\npA!", 3, "'pA'"},
        {"an unknown letter", "x = 3, y = 1\nz!", 2, "'z'"},
        {"a second header in the body", "x = 3, y = 1\nx = 3, y = 1\no!", 2, "'x'"},
        {"a control byte", std::string("x = 3, y = 1\no\x01o!"), 2, "0x01"},
        {"a NUL byte", std::string("x = 3, y = 1\no\0o!", 17), 2, "0x00"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const support::Result<patterns::RlePattern> read = readRle(c.text, c.states);
        EXPECT_FALSE(read.ok());
        // Only a part of the message is compared, so its wording may change around that part, but
        // a text refused for another reason than the intended one still fails.
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << read.error();
    }
}

// The text is the whole output, header and final line feed included, and is compared exactly.
struct WriteCase {
    std::vector<std::string> rows;
    int states;
    const char* rule;
    const char* text;
};

TEST(WriteRle, WritesRunsRowEndsAndTheTorusAsGollyReadsThem) {
    // Dead cells at the end of a row and empty rows at the bottom are left out, and empty rows
    // between merge into the row end: after "A2.B" the third row of 0000 gives "2$". A grid with
    // no living cell is a lone '!'. A torus suffix already in the rule is replaced by the grid's
    // own size, T9,9 by T2,1 here, and an empty rule drops the whole field, suffix included.
    const WriteCase cases[] = {
        {{"010", "001", "111"}, 2, "B3/S23", "x = 3, y = 3, rule = B3/S23:T3,3\nbo$2bo$3o!\n"},
        {{"0120", "1002", "0000", "1100", "0000"}, 3, "/2/3", "x = 4, y = 5, rule = /2/3:T4,5\n.AB$A2.B2$2A!\n"},
        {{"000", "000", "100"}, 2, "23/3", "x = 3, y = 3, rule = 23/3:T3,3\n2$o!\n"},
        {{"00", "00"}, 3, "//3", "x = 2, y = 2, rule = //3:T2,2\n!\n"},
        {{"11"}, 2, " B3/S23:T9,9 ", "x = 2, y = 1, rule = B3/S23:T2,1\n2o!\n"},
        {{"1"}, 2, "", "x = 1, y = 1\no!\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writeRle(gridOf(c.rows), c.rule, c.states), c.text);
    }
}

TEST(WriteRle, BreaksLinesBetweenItemsAsGollyDoes) {
    const std::string gun = fixture("gosper_glider_gun.rle");
    const Grid grid = readRle(gun, 2).value().cells;
    // The first body line is 70 characters long. The break falls after "4b", in the middle of a
    // row, because the next item, "o", would make 71; items stay whole, rows need not.
    EXPECT_EQ(writeRle(grid, "B3/S23", 2),
              "x = 36, y = 9, rule = B3/S23:T36,9\n"
              "24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$2o8bo3bob2o4b\n"
              "obo$10bo5bo7bo$11bo3bo$12b2o!\n");
}

// Each cell lives with the chance given, and a living one takes a state from 1 to states - 1, so
// with 2 states that is 1 every time.
Grid randomGrid(std::mt19937& random, int columns, int rows, int states, double live) {
    Grid grid(columns, rows);
    std::bernoulli_distribution alive(live);
    std::uniform_int_distribution<int> state(1, states - 1);
    for (automata::Cell& cell : grid.cells())
        if (alive(random)) cell = static_cast<automata::Cell>(state(random));
    return grid;
}

TEST(WriteRle, ReadingTheWrittenFileGivesBackTheGrid) {
    struct Shape { int columns, rows; double live; };
    // Long rows force the body onto many lines; sparse grids give empty rows and long runs.
    const Shape shapes[] = {{1, 1, 0.5}, {7, 5, 0.5}, {3, 40, 0.05}, {500, 3, 0.5}, {300, 6, 0.02},
                            {64, 64, 0.9}, {2000, 2, 0.3}};
    // The fixed seed makes a failure repeat on the same standard library. All trials draw from
    // this one generator, so adding or moving a shape changes the grids of those after it.
    std::mt19937 random(20240611);
    for (int states : {2, 3}) {
        const char* rule = states == 2 ? "B3/S23" : "/23/3";
        for (const Shape& shape : shapes) {
            for (int trial = 0; trial < 4; ++trial) {
                SCOPED_TRACE(testing::Message() << states << " states, " << shape.columns << " x " << shape.rows
                                                << ", trial " << trial);
                const Grid grid = randomGrid(random, shape.columns, shape.rows, states, shape.live);
                const std::string text = writeRle(grid, rule, states);
                const std::vector<std::string> lines = linesOf(text);
                // A header and at least one body line, since even a dead grid writes '!'. Without
                // this check front() could be called on an empty vector.
                ASSERT_GE(lines.size(), 2u);
                EXPECT_EQ(lines.front(), "x = " + std::to_string(shape.columns) + ", y = " +
                                             std::to_string(shape.rows) + ", rule = " + rule + ":T" +
                                             std::to_string(shape.columns) + "," + std::to_string(shape.rows));
                EXPECT_TRUE(text.ends_with("!\n"));
                // Starts after the header, which may be any length and ends in a digit of the
                // torus suffix, so neither check below fits it.
                for (std::size_t i = 1; i < lines.size(); ++i) {
                    EXPECT_LE(lines[i].size(), patterns::kRleLineLength) << lines[i];
                    // A line that ends in a digit has cut a run count from its tag.
                    ASSERT_FALSE(lines[i].empty());
                    // isdigit is undefined for negative values other than EOF, hence the cast from
                    // char.
                    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(lines[i].back()))) << lines[i];
                }
                const support::Result<patterns::RlePattern> read = readRle(text, states);
                ASSERT_TRUE(read.ok()) << read.error();
                EXPECT_EQ(read->cells, grid);
                // The header written holds the torus suffix, so equality here also shows that the
                // reader took it off again.
                EXPECT_EQ(read->rule, rule);
            }
        }
    }
}

// The 33554432 columns by 2 rows make 67108864 cells, a size the reader must still accept.
TEST(WriteRle, LongestRunsFitOnALineAndReadBack) {
    // A full row of the widest lattice is one item of eight digits and a tag.
    Grid grid(static_cast<int>(automata::kMaxCells / 2), 2);
    // Only the second row is filled. The dead first row becomes the bare '$' that opens the body,
    // with no count because it is a single row end.
    std::fill_n(grid[1], grid.columns(), automata::Cell{1});
    const std::string text = writeRle(grid, "B3/S23", 2);
    EXPECT_EQ(text, "x = 33554432, y = 2, rule = B3/S23:T33554432,2\n$33554432o!\n");
    const support::Result<patterns::RlePattern> read = readRle(text, 2);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->cells, grid);
}

}  // namespace
