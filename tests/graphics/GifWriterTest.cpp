// Animated GIFs: frames read back with giflib as written, their delay and loop, many colours,
// and nothing left behind by a recording that fails or is given up.
#include "DecodedGif.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "graphics/GifWriter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <map>

using graphics::GifWriter;
using testing_support::DecodedGif;
using testing_support::decodeGif;
using testing_support::samePixels;
using testing_support::ScratchFolder;
using testing_support::showsAsGifCan;

namespace {

QString qPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A picture as the drawing surface makes them, coloured by `colour(x, y)`.
QImage pictureOf(int width, int height, const std::function<QRgb(int, int)>& colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colour(x, y));
    return image;
}

// Everything in a folder, names with their contents ("/" for a folder).
std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found[entry.path().filename().string()] = entry.is_directory() ? "/" : ScratchFolder::readFile(entry.path());
    return found;
}

TEST(GifWriter, FramesComeBackPixelForPixelWithTheirDelayAndLoopingForEver) {
    // Colours whose channels all differ, so that a channel swapped or dropped shows; the third
    // frame brings two colours the others do not have.
    const QRgb a = qRgb(200, 30, 10), b = qRgb(10, 40, 220), c = qRgb(1, 2, 3), d = qRgb(255, 255, 254),
               e = qRgb(90, 180, 0);
    const QImage frames[] = {
        pictureOf(7, 5, [&](int x, int y) { return (x + y) % 2 ? a : b; }),
        pictureOf(7, 5, [&](int x, int) { return x < 3 ? a : c; }),
        pictureOf(7, 5, [&](int x, int y) { return x == y ? d : (y == 4 ? e : b); }),
    };
    ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "three.gif";
    GifWriter writer;
    ASSERT_TRUE(writer.open(qPath(file), QSize(7, 5), 7).ok());
    for (const QImage& frame : frames) ASSERT_TRUE(writer.add(frame).ok());
    ASSERT_TRUE(writer.finish().ok());

    const DecodedGif gif = decodeGif(qPath(file));
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.screen, QSize(7, 5));
    EXPECT_EQ(gif.loops, 0) << "the loop extension is missing or does not loop for ever";
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_TRUE(gif.globalTable);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(samePixels(gif.frames[i], frames[i]));
        EXPECT_EQ(gif.delays[i], 7);
        EXPECT_FALSE(gif.ownTables[i]) << "five colours in all fit the one table of the file";
    }
}

TEST(GifWriter, APictureOfMoreThan256ColoursStillWritesAFileThatShowsIt) {
    // The middle frame has 2049 colours: a background over half of it, as a lattice picture has,
    // and a smooth ramp. The frames around it have few colours, the last ones not seen before.
    const QImage few = pictureOf(64, 64, [](int x, int y) { return x < y ? qRgb(0, 0, 255) : qRgb(250, 250, 0); });
    const QImage many =
        pictureOf(64, 64, [](int x, int y) { return x < 32 ? qRgb(255, 255, 255) : qRgb(x * 4, y * 4, 128); });
    const QImage fewer = pictureOf(64, 64, [](int x, int) { return x % 3 ? qRgb(7, 77, 177) : qRgb(99, 0, 9); });
    ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "many.gif";
    GifWriter writer;
    ASSERT_TRUE(writer.open(qPath(file), QSize(64, 64), 1).ok());
    for (const QImage* frame : {&few, &many, &fewer}) ASSERT_TRUE(writer.add(*frame).ok());
    ASSERT_TRUE(writer.finish().ok());

    const DecodedGif gif = decodeGif(qPath(file));
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_TRUE(samePixels(gif.frames[0], few));
    // The background exact, the ramp close.
    EXPECT_TRUE(showsAsGifCan(gif.frames[1], many));
    EXPECT_TRUE(samePixels(gif.frames[2], fewer)) << "a frame of few colours after a reduced one is exact";
}

TEST(GifWriter, AFailedOrUnfinishedRecordingLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        const char* target;  // in the scratch folder, which holds old.gif, a file "plain" and a folder "sub"
        // The recording after `open` succeeded; it must fail somewhere or be given up.
        std::function<void(GifWriter&)> then;
    };
    const QImage frame = pictureOf(4, 3, [](int x, int) { return x ? qRgb(1, 2, 3) : qRgb(4, 5, 6); });
    const Case cases[] = {
        {"a folder that does not exist", "gone/a.gif", nullptr},
        {"a file taken for a folder", "plain/a.gif", nullptr},
        {"a folder taken for the file", "sub", nullptr},
        {"given up after a frame", "old.gif", [&](GifWriter& w) { ASSERT_TRUE(w.add(frame).ok()); }},
        {"a frame of another size", "old.gif",
         [&](GifWriter& w) {
             ASSERT_TRUE(w.add(frame).ok());
             EXPECT_FALSE(w.add(frame.scaled(5, 3)).ok());
             EXPECT_FALSE(w.add(frame).ok()) << "the recording is over after a failure";
             EXPECT_FALSE(w.finish().ok());
         }},
        {"finished with no frame", "new.gif", [](GifWriter& w) { EXPECT_FALSE(w.finish().ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.write("old.gif", "an older file");
        folder.write("plain", "text");
        std::filesystem::create_directory(folder.path() / "sub");
        const auto before = contentsOf(folder.path());
        {
            GifWriter writer;
            const support::Result<> opened = writer.open(qPath(folder.path() / c.target), QSize(4, 3), 10);
            if (c.then) {
                ASSERT_TRUE(opened.ok()) << opened.error();
                c.then(writer);
            } else {
                EXPECT_FALSE(opened.ok());
                EXPECT_NE(opened.error(), "");
            }
        }
        EXPECT_EQ(contentsOf(folder.path()), before);
    }
}

// A disk that fills up during a recording: the reason is the system's, and the old file stays.
TEST(GifWriter, ADiskThatFillsUpSaysSoAndKeepsTheOldFile) {
    ScratchFolder folder;
    folder.write("old.gif", "an older file");
    const auto before = contentsOf(folder.path());
    // Noise does not compress: each frame takes some 4 kB.
    std::uint32_t seed = 1;
    const QImage frame = pictureOf(64, 64, [&](int, int) {
        seed = seed * 1103515245u + 12345u;
        return qRgb((seed >> 16) & 0xF0, (seed >> 8) & 0xF0, seed & 0xF0);
    });
    std::string reason;
    {
        const testing_support::FileSizeLimit limit(6 * 1024);
        GifWriter writer;
        ASSERT_TRUE(writer.open(qPath(folder.path() / "old.gif"), QSize(64, 64), 10).ok());
        for (int k = 0; k < 4 && reason.empty(); ++k)
            if (const support::Result<> added = writer.add(frame); !added) reason = added.error();
        if (reason.empty())
            if (const support::Result<> finished = writer.finish(); !finished) reason = finished.error();
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(contentsOf(folder.path()), before);
}

}  // namespace
