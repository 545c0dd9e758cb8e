#include "desktop/RecentFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace desktop {

namespace {

const QString kKey = QStringLiteral("dialogs/folder");

}  // namespace

RecentFolder::RecentFolder(QSettings& settings) : settings_(settings) {}

QString RecentFolder::startFolder() const {
    const QString remembered = settings_.value(kKey).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return QDir::cleanPath(remembered);
    // Qt names ~/Documents even where the desktop never made it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return QDir::cleanPath(documents);
    return QDir::homePath();
}

void RecentFolder::record(const QString& chosenPath) {
    settings_.setValue(kKey, QFileInfo(chosenPath).absolutePath());
    // Written at once, so that a program that is killed rather than quit still remembers it.
    settings_.sync();
}

}  // namespace desktop
