// UserManual: the suite's manual, opened from a simulator's Help.
#pragma once

#include "desktop/UserDialogs.h"

#include <QString>

class QWidget;

namespace window {

/// The simulators sit in the launcher's "subsystems" folder; the manual lies beside the launcher.
class UserManual {
public:
    /// `applicationFolder` is the folder of the running simulator.
    UserManual(desktop::UserDialogs& dialogs, const QString& applicationFolder);

    /// "vorlane_manual.pdf" in the parent of the simulator's folder.
    const QString& path() const { return path_; }

    /// Opens the manual with the desktop's viewer. The path, then "Si se pudo" or "No se pudo",
    /// go to the system log; when it did not open, an alert on `parent` says so (desktop::openManual).
    void open(QWidget* parent) const;

private:
    desktop::UserDialogs& dialogs_;
    QString path_;
};

}  // namespace window
