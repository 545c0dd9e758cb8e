// Exports: what is written, when nothing is asked or written, and the reasons of failures.
#include "window/Exports.h"
#include "FakeDialogs.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>

using testing_support::qPath;
using testing_support::ScratchFolder;

namespace {

// Drives window::writeWhole directly and window::Exports through FakeDialogs, against real files
// in scratch folders. A test queues its answers in exportPaths, where nullopt stands for a
// cancelled dialog, calls an export, then compares the file on disk and what the fake recorded in
// errors, reasons and suffixesAsked. Those lists grow over a test, so later expectations count the
// earlier calls too.
TEST(WriteWhole, ReplacesAFileWholeOrSaysWhyNot) {
    ScratchFolder folder;
    const auto file = folder.write("a.csv", "an older and longer content\n");
    ASSERT_TRUE(window::writeWhole(qPath(file), "new\n").ok());
    EXPECT_EQ(folder.read("a.csv"), "new\n");
    const support::Result<> refused = window::writeWhole(qPath(folder.path() / "missing" / "a.csv"), "x");
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("No such file or directory"), std::string::npos) << refused.error();
}

// A nearly full disk: the bytes that fit go out, the final flush fails. The export must say so
// with the system's reason and leave the old file whole, never a first part of the new one.
TEST(Exports, AFullDiskIsRefusedWithItsReasonAndTheOldFileKept) {
    // Old and new are both 9216 bytes but differ in every byte, so an unchanged size cannot hide a
    // changed file. Under the limit of 8192, 1024 bytes do not fit.
    const std::string old(9 * 1024, 'o');
    const QString csv = QString(9 * 1024, QLatin1Char('n'));
    const auto exportOver = [&](const std::filesystem::path& file, auto limit) {
        FakeDialogs dialogs;
        window::Exports exports(dialogs, nullptr);
        dialogs.exportPaths = {qPath(file)};
        {
            // The limit holds for this inner scope alone, so it is lifted before the expectations
            // below run and the test reads the file back.
            [[maybe_unused]] const auto fileSizeLimit = limit();
            exports.history(true, [&] { return csv; });
        }
        EXPECT_EQ(dialogs.errors, QStringList{"The population history could not be written to " + qPath(file) + "."});
        // value(0) gives an empty string when no reason was recorded, so the caller's comparison
        // fails instead of indexing an empty list.
        return dialogs.reasons.value(0);
    };
    {
        ScratchFolder folder;
        const auto file = folder.write("history.csv", old);
        EXPECT_EQ(exportOver(file, [] { return std::make_unique<testing_support::FileSizeLimit>(8192); }),
                  "File too large");
        EXPECT_TRUE(folder.read("history.csv") == old) << "the old file was changed";
        // One entry is history.csv itself; a temporary file left behind by the failed export would
        // make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
    // With pages of 4096 bytes the disk has five: the old file takes three, and the two left hold
    // 8192 of the new 9216 bytes.
    testing_support::SmallTmpfs disk(20 * 1024, 16);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    const auto file = disk.path() / "history.csv";
    // The unnamed stream closes at the end of this statement, so the old content is written out
    // before the export starts.
    std::ofstream(file, std::ios::binary) << old;
    // The disk itself is the limit here, so the callback returns a plain 0 that restricts nothing.
    EXPECT_EQ(exportOver(file, [] { return 0; }), "No space left on device");
    EXPECT_TRUE(ScratchFolder::readFile(file) == old) << "the old file was changed";
}

TEST(Exports, PicturesAreAskedForOnlyWhenThereIsOne) {
    ScratchFolder folder;
    FakeDialogs dialogs;
    window::Exports exports(dialogs, nullptr);
    exports.picture(QImage());
    exports.plot(QImage());
    EXPECT_EQ(dialogs.errors, QStringList({"There is no picture to export yet: start a simulation first.",
                                           "There is no plot to export yet: start a simulation first."}));
    EXPECT_TRUE(dialogs.suffixesAsked.isEmpty());

    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // One answer for each of the three calls below, in order: cancelled, a writable path, a folder
    // that does not exist.
    dialogs.exportPaths = {std::nullopt, qPath(folder.path() / "p.png"), qPath(folder.path() / "gone" / "p.png")};
    exports.picture(picture);  // cancelled
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    exports.plot(picture);
    // (5, 3) is the last pixel of a 6 by 4 picture, so a smaller or unreadable file fails here.
    EXPECT_EQ(QImage(qPath(folder.path() / "p.png")).pixelColor(5, 3), QColor(Qt::red));
    exports.plot(picture);
    EXPECT_EQ(dialogs.suffixesAsked, QStringList({"png", "png", "png"}));
    // Two errors come from the null images and one from the missing folder; cancelling adds none.
    ASSERT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(dialogs.errors.back(), "The plot could not be written to " + qPath(folder.path() / "gone" / "p.png") + ".");
    EXPECT_TRUE(dialogs.reasons.back().contains("No such file or directory")) << dialogs.reasons.back().toStdString();
}

TEST(Exports, TheHistoryIsMadeOnlyForAFileChosen) {
    ScratchFolder folder;
    FakeDialogs dialogs;
    window::Exports exports(dialogs, nullptr);
    int made = 0;
    const auto csv = [&] {
        ++made;
        return QStringLiteral("step,alive\n0,4\n");
    };
    exports.history(false, csv);
    EXPECT_EQ(dialogs.errors, QStringList{"There is no population history to export yet: start a simulation first."});
    dialogs.exportPaths = {std::nullopt, qPath(folder.path() / "h.csv")};
    exports.history(true, csv);
    // Neither the refused call nor the cancelled one ran the callback, so the text is not built
    // for nothing.
    EXPECT_EQ(made, 0);
    exports.history(true, csv);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(folder.read("h.csv"), "step,alive\n0,4\n");
    // Three calls but two questions: without a history the export is refused before a path is
    // asked for.
    EXPECT_EQ(dialogs.suffixesAsked, QStringList({"csv", "csv"}));
}

}  // namespace
