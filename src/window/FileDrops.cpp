#include "window/FileDrops.h"

#include "support/NativeName.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace window {
namespace {

bool isConfiguration(const QString& path) { return QFileInfo(path).suffix().toLower() == QLatin1String("txt"); }
bool isPattern(const QString& path) { return QFileInfo(path).suffix().toLower() == QLatin1String("rle"); }

// The one local file a drag carries, when it is a configuration file or an RLE pattern.
std::optional<QString> droppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
    const QUrl url = mime->urls().front();
    if (!url.isLocalFile()) return std::nullopt;
    // The name's bytes from the URL's percent-encoding: toLocalFile() would turn those that are
    // not UTF-8 into replacement characters, and the name into one that does not exist.
    const QString path = QString::fromStdU16String(
        support::decodeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString()));
    if (!isConfiguration(path) && !isPattern(path)) return std::nullopt;
    return path;
}

}  // namespace

FileDrops::FileDrops(Open load, Open import, QObject* parent)
    : QObject(parent), load_(std::move(load)), import_(std::move(import)) {}

void FileDrops::watch(QWidget* window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDrops::open(const QString& path) const {
    // canonicalFilePath is empty for a file that does not exist; the path then goes on as given,
    // and the callback meets the missing file. The suffix is taken from the given path, not the
    // resolved one: a link "a.txt" to "b.dat" is loaded as a configuration.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QString file = resolved.isEmpty() ? path : resolved;
    if (isConfiguration(path)) {
        load_(file);
        return true;
    }
    if (isPattern(path)) {
        import_(file);
        return true;
    }
    return false;
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (droppedFile(enter->mimeData())) enter->acceptProposedAction();
        // True ends the event here, accepted or not, so the window's own drag handler does not see
        // it.
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (const std::optional<QString> path = droppedFile(drop->mimeData())) {
            drop->acceptProposedAction();
            open(*path);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace window
