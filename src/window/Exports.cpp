/*
 * Exports a window's picture, plot and population history to files the user names, each behind a
 * check that there is something to export. Content is made in memory first, as PNG or UTF-8 bytes,
 * and reaches the disk through one write of the whole array. A cancelled file dialog ends an
 * export silently, while a failed write is shown as an alert on the parent window.
 */
#include "window/Exports.h"

#include <QBuffer>
#include <QImage>

#include "support/NativeName.h"
#include "support/WholeFile.h"

#include <string_view>

namespace window {
namespace {

const desktop::FileKind kPictureKind{QStringLiteral("Export picture"), QStringLiteral("PNG pictures (*.png)"),
                                     QStringLiteral("png")};
const desktop::FileKind kPlotKind{QStringLiteral("Export plot"), QStringLiteral("PNG pictures (*.png)"),
                                  QStringLiteral("png")};
const desktop::FileKind kHistoryKind{QStringLiteral("Export population history"),
                                     QStringLiteral("CSV tables (*.csv)"), QStringLiteral("csv")};

// Writes `bytes` to `path` whole, or says why not.
bool writeShown(desktop::UserDialogs& dialogs, QWidget* parent, const QString& path, const QByteArray& bytes,
                const QString& what) {
    const support::Result<> written = writeWhole(path, bytes);
    if (!written)
        dialogs.showError(parent, QStringLiteral("The %1 could not be written to %2.").arg(what, path),
                          QString::fromStdString(written.error()));
    return written.ok();
}

}  // namespace

// The view carries the length explicitly, so zero bytes inside a PNG do not cut it short; it
// borrows `bytes` only for the duration of the call.
support::Result<> writeWhole(const QString& path, const QByteArray& bytes) {
    return support::writeWholeFile(support::encodeName(path.toStdU16String()),
                                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// False means either cancelled or failed, the failure having been shown already. `bytes` is called
// only once a path is chosen, so a cancel costs no work.
bool writeAskedFile(desktop::UserDialogs& dialogs, QWidget* parent, const desktop::FileKind& kind,
                    const std::function<QByteArray()>& bytes, const QString& what) {
    const std::optional<QString> path = dialogs.askExportPath(parent, kind);
    return path && writeShown(dialogs, parent, *path, bytes(), what);
}

// `this->` is needed because the parameter `image` hides the method of that name.
void Exports::picture(const QImage& image) { this->image(image, kPictureKind, QStringLiteral("picture")); }

void Exports::plot(const QImage& image) { this->image(image, kPlotKind, QStringLiteral("plot")); }

void Exports::image(const QImage& image, const desktop::FileKind& kind, const QString& what) {
    if (image.isNull()) {
        dialogs_.showError(parent_, QStringLiteral("There is no %1 to export yet: start a simulation first.").arg(what));
        return;
    }
    const std::optional<QString> path = dialogs_.askExportPath(parent_, kind);
    if (!path) return;
    // Encoding into memory keeps a PNG failure from touching the chosen file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        dialogs_.showError(parent_, QStringLiteral("The %1 could not be encoded as PNG.").arg(what));
        return;
    }
    writeShown(dialogs_, parent_, *path, png, what);
}

void Exports::history(bool hasLattice, const std::function<QString()>& csv) {
    if (!hasLattice) {
        dialogs_.showError(parent_,
                           QStringLiteral("There is no population history to export yet: start a simulation first."));
        return;
    }
    // Capturing `csv` by reference is enough, since the lambda runs before writeAskedFile returns.
    writeAskedFile(dialogs_, parent_, kHistoryKind, [&] { return csv().toUtf8(); }, QStringLiteral("population history"));
}

}  // namespace window
