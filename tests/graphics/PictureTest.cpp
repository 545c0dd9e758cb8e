// The drawing surface: bottom-left coordinates, exact rectangle fills, the shifted copy, text.
#include "graphics/Painter.h"
#include "graphics/Picture.h"

#include <gtest/gtest.h>

using graphics::Color;
using graphics::Painter;
using graphics::Picture;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// Both sides are compared as eight-bit channels including alpha, so the fractions of a `Color` are
// rounded before the comparison and a transparent pixel does not pass for an opaque one.
bool is(const QColor& pixel, const Color& colour) { return pixel.rgba() == colour.toQColor().rgba(); }

TEST(Picture, RectanglesFillExactlyTheirPixelsCountedFromTheBottomLeft) {
    for (const bool throughPainter : {false, true}) {
        SCOPED_TRACE(throughPainter ? "painter" : "picture");
        Picture picture(10, 8);
        // The painter lives only in this block, so its drawing has ended before the pixels are
        // read.
        if (throughPainter) {
            Painter painter(picture);
            painter.setColor(kRed);
            painter.fillRect(2, 1, 3, 2);
        } else {
            picture.fillRect(2, 1, 3, 2, kRed);
        }
        // The whole picture is checked, so a fill one pixel too wide fails as well. Columns 2 to 4
        // and rows 1 and 2 are red. In the image, whose rows count from the top, row 1 becomes 8 -
        // 1 - 1 = 6.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(is(picture.pixel(x, y), kRed), x >= 2 && x < 5 && y >= 1 && y < 3) << x << "," << y;
        // Bottom-left row 1 is the image's second row from the bottom.
        EXPECT_EQ(QColor(picture.image().pixel(2, 6)).rgb(), kRed.toQColor().rgb());
    }
}

TEST(Picture, TranslucentFillsLieOverWhatIsBeneath) {
    Picture picture(2, 1);
    picture.fillRect(0, 0, 2, 1, Color{0, 0, 1, 1});
    // Half of 255 is 127.5 for both red and blue, hence the tolerance of 1. The opaque ground
    // keeps the result opaque.
    picture.fillRect(0, 0, 1, 1, Color{1, 0, 0, 0.5});
    const QColor mixed = picture.pixel(0, 0);
    EXPECT_NEAR(mixed.red(), 128, 1);
    EXPECT_NEAR(mixed.blue(), 127, 1);
    EXPECT_EQ(mixed.alpha(), 255);
    picture.fillRect(1, 0, 1, 1, Color{1, 0, 0, 0});  // fully transparent: no change
    EXPECT_TRUE(is(picture.pixel(1, 0), Color{0, 0, 1, 1}));
}

TEST(Picture, ShiftedCopyMovesEveryPixelWhoseSourceIsInside) {
    Picture previous(6, 5);
    // Each pixel gets a colour of its own, red by column and green by row, so a copy that is off
    // by one shows.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) previous.fillRect(x, y, 1, 1, Color{x / 10.0, y / 10.0, 0, 1});
    struct Case { int dx, dy; };
    // The shifts go right and up, left and up, and straight up. The last one exceeds the width of
    // 6, so no source pixel lies inside and the green ground must remain everywhere.
    for (const Case c : {Case{2, 1}, Case{-2, 1}, Case{0, 3}, Case{7, 0}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Picture next(6, 5);
        next.fillRect(0, 0, 6, 5, kGreen);
        next.copyShifted(previous, c.dx, c.dy);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // With `dx` of 2, target column 5 takes source column 3, while columns 0 and 1
                // have no source and stay green.
                const int sx = x - c.dx;
                const int sy = y - c.dy;
                const bool inside = sx >= 0 && sx < 6 && sy >= 0 && sy < 5;
                EXPECT_EQ(next.pixel(x, y), inside ? previous.pixel(sx, sy) : kGreen.toQColor()) << x << "," << y;
            }
        }
    }
}

TEST(Painter, PathsAreDrawnInPictureCoordinates) {
    Picture picture(20, 20);
    {
        Painter painter(picture);
        painter.setColor(kRed);
        painter.fill(graphics::quad({0, 0}, {10, 0}, {10, 5}, {0, 5}, 1.0));
    }
    EXPECT_TRUE(is(picture.pixel(5, 2), kRed));
    // Drawn from the top instead, the shape would cover rows 15 to 19 and this pixel would be red.
    // A new picture is transparent, so alpha 0 means untouched.
    EXPECT_EQ(picture.pixel(5, 15).alpha(), 0);
}

TEST(Painter, TextStandsOnItsLowerLeftCorner) {
    Picture picture(80, 40);
    picture.fillRect(0, 0, 80, 40, graphics::kWhite);
    QFont font("Helvetica");
    font.setPixelSize(10);
    {
        Painter painter(picture);
        painter.setColor(graphics::kBlack);
        painter.drawText("0k8", 20, 15, font);
    }
    // The start values lie outside the limits tested below, so a text that leaves no dark pixel
    // fails too.
    int lowest = 100, highest = -1, leftmost = 100;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Only pixels in the darker half count, which leaves out the faint edges of smoothed
            // glyphs.
            if (picture.pixel(x, y).lightness() < 128) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                leftmost = std::min(leftmost, x);
            }
        }
    }
    // Digits sit on the baseline, which lies a descent above the box's lower edge.
    EXPECT_GE(lowest, 15);
    EXPECT_LE(lowest, 19);
    EXPECT_LE(highest, 15 + 12);
    EXPECT_GE(leftmost, 20);
    EXPECT_LE(leftmost, 22);
}

}  // namespace
