// ManualHelp: what the Help of every program of the suite does, the launcher's and the simulators'.
#pragma once

#include "desktop/UserDialogs.h"

namespace desktop {

/// The system-log lines that report whether the manual opened; each program words its own.
struct ManualLog {
    const char* opened;
    const char* failed;
};

/// Opens the manual at `path` with the desktop's viewer and logs `log.opened` or `log.failed`.
/// When it did not open, an alert on `parent` says why and where the manual is, and offers to
/// open the manual's folder when that folder exists. Answers whether the manual opened.
bool openManual(UserDialogs& dialogs, QWidget* parent, const QString& path, const ManualLog& log);

}  // namespace desktop
