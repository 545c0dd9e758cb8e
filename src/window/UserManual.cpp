/*
 * Works out the manual's path once, then logs it and hands it to the desktop's opener on each
 * request.
 */
#include "window/UserManual.h"

#include "desktop/ManualHelp.h"
#include "support/Trace.h"

#include <QDir>
#include <QFileInfo>

namespace window {

// cleanPath drops a trailing slash, so path() yields the parent folder.
UserManual::UserManual(desktop::UserDialogs& dialogs, const QString& applicationFolder)
    : dialogs_(dialogs),
      path_(QFileInfo(QDir::cleanPath(applicationFolder)).path() + QStringLiteral("/vorlane_manual.pdf")) {}

void UserManual::open(QWidget* parent) const {
    support::systemLog("%s", path_.toLocal8Bit().constData());
    desktop::openManual(dialogs_, parent, path_, {"Si se pudo", "No se pudo"});
}

}  // namespace window
