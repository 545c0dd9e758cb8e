#include "UserDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace desktop {

std::optional<QString> QtUserDialogs::askSavePath(QWidget* parent) {
    QFileDialog dialog(parent, QObject::tr("Save configuration"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Name: "));
    dialog.setNameFilter(QObject::tr("Configuration files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("untitled.txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> QtUserDialogs::askOpenPath(QWidget* parent) {
    QFileDialog dialog(parent, QObject::tr("Load configuration"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QObject::tr("Configuration files (*.txt)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    const QString resolved = QFileInfo(chosen).canonicalFilePath();
    return resolved.isEmpty() ? chosen : resolved;
}

void QtUserDialogs::showError(QWidget* parent, const QString& message) {
    QMessageBox alert(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Error"), QMessageBox::NoButton,
                      parent);
    alert.setInformativeText(message);
    alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

bool QtUserDialogs::openWithDesktop(const QString& path) {
    return QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace desktop
