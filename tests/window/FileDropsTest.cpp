// Drops on a watched window: configuration files load, patterns import, anything else is refused.
#include "window/FileDrops.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "support/NativeName.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <filesystem>

using testing_support::qPath;
using testing_support::ScratchFolder;

namespace {

// Sends hand-made drag and drop events to a plain QWidget and records which of the two FileDrops
// callbacks received which path. The constructor hands over the callbacks and starts the watch;
// each test then goes through drop(). Events are delivered synchronously, so loaded and imported
// are up to date when it returns.
class Drops : public testing::Test {
protected:
    Drops()
        : drops([this](const QString& path) { loaded << path; }, [this](const QString& path) { imported << path; }) {
        drops.watch(&window);
    }

    // Drags `urls` onto the window and drops them there when the drag was taken.
    bool drop(const QList<QUrl>& urls) {
        // The events keep only a pointer to this data, so it must outlive both of them.
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // A drag refused on entering gets no drop event, so false can come from either stage.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        return dropped.isAccepted();
    }

    // The window and both lists are declared before drops, so they exist before the callbacks can
    // use them and outlive it.
    QWidget window;
    QStringList loaded;
    QStringList imported;
    window::FileDrops drops;
    ScratchFolder folder;
};

TEST_F(Drops, EachKindGoesWhereItsDialogWouldTakeIt) {
    EXPECT_TRUE(window.acceptDrops());
    // The capital suffix checks that TXT is taken like txt.
    const auto config = folder.write("lattice.TXT", "LIFELIKE\n2 2\n00\n00\n");
    const auto pattern = folder.write("glider.rle", "x = 1, y = 1\no!\n");
    std::filesystem::create_symlink(pattern, folder.path() / "link.rle");
    EXPECT_TRUE(drop({QUrl::fromLocalFile(qPath(config))}));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(qPath(folder.path() / "link.rle"))}));
    EXPECT_EQ(loaded, QStringList{qPath(std::filesystem::canonical(config))});
    EXPECT_EQ(imported, QStringList{qPath(std::filesystem::canonical(pattern))});  // the link resolved
}

// A file manager percent-encodes the name's bytes; those that are not UTF-8 stay the file's.
TEST_F(Drops, ANameThatIsNotUtf8ReachesItsFile) {
    // In UTF-8 the byte E9 opens a three-byte sequence, which the plain "s" after it breaks.
    const auto config = folder.write("r\xe9seau.txt", "LIFELIKE\n2 2\n00\n00\n");  // Latin-1
    // The slash is left out of the encoding so the path keeps its separators, while the byte E9
    // becomes %E9.
    const QUrl url = QUrl::fromEncoded("file://" + QByteArray::fromStdString(config.string()).toPercentEncoding("/"));
    EXPECT_TRUE(drop({url}));
    ASSERT_EQ(loaded.size(), 1);
    // Compares bytes, since the QString can only carry the odd byte in an encoded form that
    // encodeName turns back.
    EXPECT_EQ(support::encodeName(loaded[0].toStdU16String()), config.string());
}

TEST_F(Drops, OtherDragsAreRefusedAsTheyEnter) {
    const auto config = folder.write("a.txt", "");
    const auto other = folder.write("b.txt", "");
    // In order: a suffix of neither kind, two files at once though each has a suffix that loads,
    // an address that is not a local file, and no URL at all.
    const QList<QUrl> refused[] = {
        {QUrl::fromLocalFile(qPath(folder.write("picture.png", "")))},
        {QUrl::fromLocalFile(qPath(config)), QUrl::fromLocalFile(qPath(other))},
        {QUrl(QStringLiteral("https://example.org/lattice.txt"))},
        {},
    };
    for (const QList<QUrl>& urls : refused) {
        SCOPED_TRACE(urls.size());
        EXPECT_FALSE(drop(urls));
    }
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(imported.isEmpty());
}

}  // namespace
