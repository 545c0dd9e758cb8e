/*
 * Tries the manual first and, if that fails, explains why in an alert that may lead on to its
 * folder. The path is examined only after the failure, to choose the wording. A second failure, on
 * the folder, ends in a plain alert.
 */
#include "desktop/ManualHelp.h"

#include "support/Trace.h"

#include <QFileInfo>

namespace desktop {

namespace {

const QString kTitle = QStringLiteral("Help");
const QString kOpenFolder = QStringLiteral("Open folder");
const QString kClose = QStringLiteral("Close");

}  // namespace

bool openManual(UserDialogs& dialogs, QWidget* parent, const QString& path, const ManualLog& log) {
    const bool opened = dialogs.openWithDesktop(path);
    // The line goes in as an argument, so a percent sign in it is not read as a format.
    support::systemLog("%s", opened ? log.opened : log.failed);
    if (opened) return true;

    const QFileInfo manual(path);
    Question question{kTitle, QString(), QString(), {kClose}};
    // A manual that is there but did not open means the desktop has nothing that reads PDF
    // files; the user can still reach it through its folder.
    if (manual.isFile()) {
        question.text = QStringLiteral("The manual could not be opened: no program on this desktop opens PDF files.");
        question.details = QStringLiteral("The manual is the file %1.").arg(path);
    } else {
        question.text = QStringLiteral("The manual could not be opened: the file is missing.");
        question.details = QStringLiteral("It belongs at %1.").arg(path);
    }
    const QString folder = manual.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        dialogs.ask(parent, question);
        return false;
    }
    // Put in front, this button takes index 0 and moves Close to 1, which is what the comparison
    // with 0 below relies on.
    question.buttons.prepend(kOpenFolder);
    if (dialogs.ask(parent, question) != 0) return false;
    if (!dialogs.openWithDesktop(folder)) {
        dialogs.ask(parent, {kTitle, QStringLiteral("The folder could not be opened either: no program on this desktop shows folders."),
                             QStringLiteral("The folder is %1.").arg(folder), {kClose}});
    }
    // Still false when the folder did open, since the result speaks of the manual alone.
    return false;
}

}  // namespace desktop
