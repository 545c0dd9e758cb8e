#include "desktop/UserDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cassert>

namespace desktop {

namespace {

// How long xdg-open may take to say that no program opens a path: under a plain window manager
// it tries every fallback first, seconds on a busy machine. It is also how long input waits
// when it did start a viewer there, which it runs in the foreground.
constexpr int kOpenerPatienceMs = 5000;

const FileKind kConfiguration{QString(), QObject::tr("Configuration files (*.txt)"), QStringLiteral("txt")};

// Both start in the recent folder: left to itself a dialog starts in the working folder, which
// for a program started from the launcher is the suite's own.
std::optional<QString> askWritePath(QWidget* parent, const QString& title, const FileKind& kind, RecentFolder& recent) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Name: "));
    dialog.setNameFilter(kind.nameFilter);
    dialog.setDefaultSuffix(kind.suffix);
    dialog.setDirectory(recent.startFolder());
    dialog.selectFile(QStringLiteral("untitled.") + kind.suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    recent.record(chosen);
    return chosen;
}

std::optional<QString> askReadPath(QWidget* parent, const QString& title, const FileKind& kind, RecentFolder& recent) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kind.nameFilter);
    dialog.setDirectory(recent.startFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    // The folder the user went to, even through a link, is where the next dialog should start.
    recent.record(chosen);
    const QString resolved = QFileInfo(chosen).canonicalFilePath();
    return resolved.isEmpty() ? chosen : resolved;
}

// Modal for the whole program: while the task runs, its windows take no clicks, keys or drops that
// would change what the task works on; they still repaint.
class DialogProgress : public Progress {
public:
    DialogProgress(QWidget* parent, const QString& title, const QString& text, int steps)
        : dialog_(text, QObject::tr("Cancel"), 0, steps, parent) {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::ApplicationModal);
        // Shown at once, not after Qt's estimate of a long task: input is kept out from the start.
        dialog_.setMinimumDuration(0);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
        dialog_.show();
    }

    bool advance(int done) override {
        dialog_.setValue(done);
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
};

}  // namespace

QtUserDialogs::QtUserDialogs()
    : ownSettings_(std::make_unique<QSettings>(QStringLiteral("Vorlane"), QCoreApplication::applicationName())),
      recentFolder_(*ownSettings_) {}

QtUserDialogs::QtUserDialogs(QSettings& settings) : recentFolder_(settings) {}

QtUserDialogs::~QtUserDialogs() = default;

std::optional<QString> QtUserDialogs::askSavePath(QWidget* parent) {
    return askWritePath(parent, QObject::tr("Save configuration"), kConfiguration, recentFolder_);
}

std::optional<QString> QtUserDialogs::askOpenPath(QWidget* parent) {
    return askReadPath(parent, QObject::tr("Load configuration"), kConfiguration, recentFolder_);
}

std::optional<QString> QtUserDialogs::askExportPath(QWidget* parent, const FileKind& kind) {
    return askWritePath(parent, kind.title, kind, recentFolder_);
}

std::optional<QString> QtUserDialogs::askImportPath(QWidget* parent, const FileKind& kind) {
    return askReadPath(parent, kind.title, kind, recentFolder_);
}

void QtUserDialogs::showError(QWidget* parent, const QString& message, const QString& reason) {
    const bool reasoned = !reason.isEmpty();
    QMessageBox alert(QMessageBox::Critical, QStringLiteral("Error"), reasoned ? message : QStringLiteral("Error"),
                      QMessageBox::NoButton, parent);
    alert.setInformativeText(reasoned ? reason : message);
    alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

int QtUserDialogs::ask(QWidget* parent, const Question& question) {
    assert(!question.buttons.isEmpty() && "a question needs a button to answer it");
    QMessageBox alert(QMessageBox::Warning, question.title, question.text, QMessageBox::NoButton, parent);
    alert.setInformativeText(question.details);
    // The details may carry a path the user wants to copy.
    alert.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The last of several buttons declines, so the desktop places it where it puts Cancel.
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < question.buttons.size(); ++i) {
        const bool declines = i > 0 && i == question.buttons.size() - 1;
        buttons << alert.addButton(question.buttons[i], declines ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    alert.setDefaultButton(buttons.front());
    alert.setEscapeButton(buttons.back());
    alert.exec();
    const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton*>(alert.clickedButton()));
    return chosen >= 0 ? static_cast<int>(chosen) : static_cast<int>(buttons.size()) - 1;
}

std::optional<int> QtUserDialogs::askNumber(QWidget* parent, const NumberQuestion& question) {
    bool ok = false;
    const int value = QInputDialog::getInt(parent, question.title, question.label, question.value, question.minimum,
                                           question.maximum, 1, &ok);
    if (!ok) return std::nullopt;
    return value;
}

std::unique_ptr<Progress> QtUserDialogs::showProgress(QWidget* parent, const QString& title, const QString& text,
                                                      int steps) {
    return std::make_unique<DialogProgress>(parent, title, text, steps);
}

bool QtUserDialogs::openWithDesktop(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // xdg-open reports a desktop with no program for the file or folder by its exit code, which
    // Qt's own call does not pass on. Under a plain window manager it gives up only after trying
    // every fallback it knows, several seconds on a busy machine, and when it does find a program
    // it runs it in the foreground: one still busy after that long has started a viewer.
    auto* process = new QProcess(QCoreApplication::instance());
    process->start(opener, {path});
    if (!process->waitForStarted(2000)) {
        delete process;
        return false;
    }
    // The windows keep painting meanwhile; the user's input waits until the answer is in.
    QEventLoop waiting;
    QObject::connect(process, &QProcess::finished, &waiting, &QEventLoop::quit);
    QTimer::singleShot(kOpenerPatienceMs, &waiting, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning) waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() == QProcess::NotRunning) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        process->deleteLater();
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

}  // namespace desktop
