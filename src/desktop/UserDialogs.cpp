#include "desktop/UserDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

namespace {

const FileKind kConfiguration{QString(), QObject::tr("Configuration files (*.txt)"), QStringLiteral("txt")};

std::optional<QString> askWritePath(QWidget* parent, const QString& title, const FileKind& kind) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Name: "));
    dialog.setNameFilter(kind.nameFilter);
    dialog.setDefaultSuffix(kind.suffix);
    dialog.selectFile(QStringLiteral("untitled.") + kind.suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> askReadPath(QWidget* parent, const QString& title, const FileKind& kind) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kind.nameFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    const QString resolved = QFileInfo(chosen).canonicalFilePath();
    return resolved.isEmpty() ? chosen : resolved;
}

}  // namespace

std::optional<QString> QtUserDialogs::askSavePath(QWidget* parent) {
    return askWritePath(parent, QObject::tr("Save configuration"), kConfiguration);
}

std::optional<QString> QtUserDialogs::askOpenPath(QWidget* parent) {
    return askReadPath(parent, QObject::tr("Load configuration"), kConfiguration);
}

std::optional<QString> QtUserDialogs::askExportPath(QWidget* parent, const FileKind& kind) {
    return askWritePath(parent, kind.title, kind);
}

std::optional<QString> QtUserDialogs::askImportPath(QWidget* parent, const FileKind& kind) {
    return askReadPath(parent, kind.title, kind);
}

void QtUserDialogs::showError(QWidget* parent, const QString& message, const QString& reason) {
    const bool reasoned = !reason.isEmpty();
    QMessageBox alert(QMessageBox::Critical, QStringLiteral("Error"), reasoned ? message : QStringLiteral("Error"),
                      QMessageBox::NoButton, parent);
    alert.setInformativeText(reasoned ? reason : message);
    alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

bool QtUserDialogs::openWithDesktop(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // xdg-open reports a desktop with no viewer for the file by its exit code, which Qt's own
    // call does not pass on. One that is still busy after a moment has started a viewer.
    auto* process = new QProcess(QCoreApplication::instance());
    process->start(opener, {path});
    if (!process->waitForStarted(2000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(3000)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        process->deleteLater();
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

}  // namespace desktop
