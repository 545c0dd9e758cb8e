// UserDialogs: the questions a window of the suite asks its user, behind one small interface so
// that tests can answer for the user.
#pragma once

#include "desktop/RecentFolder.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;
class QWidget;

namespace desktop {

/// A kind of file the windows read or write beside their configuration files.
struct FileKind {
    QString title;       ///< the dialog's title, "Export picture"
    QString nameFilter;  ///< "PNG pictures (*.png)"
    QString suffix;      ///< added to a name typed without one, "png"
};

/// A whole number asked of the user in a small dialog with a field.
struct NumberQuestion {
    QString title;  ///< the dialog's title, "Export animation"
    QString label;  ///< the line above the field
    int value;      ///< proposed in the field
    int minimum;
    int maximum;
};

/// A long task shown to the user with a Cancel button, in a dialog that keeps the other windows
/// of the program from input while it lasts; it goes away with this object.
class Progress {
public:
    virtual ~Progress() = default;
    /// Shows that `done` of the task's steps are done; false once the user asked to cancel.
    virtual bool advance(int done) = 0;
};

/// A question put to the user in a modal alert, answered by one of its buttons.
struct Question {
    QString title;        ///< the alert's window title
    QString text;         ///< its main line
    QString details;      ///< beneath the main line; may be empty
    QStringList buttons;  ///< at least one; the first is the default, the last also answers Escape
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    /// Where to save a configuration file ("txt" files, proposing "untitled.txt"); nothing
    /// when the user cancels.
    virtual std::optional<QString> askSavePath(QWidget* parent) = 0;
    /// One existing "txt" file to load, its symbolic links resolved; nothing when cancelled.
    virtual std::optional<QString> askOpenPath(QWidget* parent) = 0;
    /// Where to write a file of `kind`, proposing "untitled.<suffix>"; nothing when cancelled.
    virtual std::optional<QString> askExportPath(QWidget* parent, const FileKind& kind) = 0;
    /// One existing file of `kind` to read, its symbolic links resolved; nothing when cancelled.
    virtual std::optional<QString> askImportPath(QWidget* parent, const FileKind& kind) = 0;
    /// A modal alert titled "Error" with one "OK" button. Without a `reason` its text is "Error"
    /// and `message` its informative text; with one, `message` is its text and `reason`, the
    /// fault behind it in a sentence (a file's line, a writer's error), its informative text.
    virtual void showError(QWidget* parent, const QString& message, const QString& reason = QString()) = 0;
    /// Asks `question` and answers the index of the button chosen; closing the alert chooses
    /// the last one.
    virtual int ask(QWidget* parent, const Question& question) = 0;
    /// Opens `path`, a file or a folder, with the desktop's default application; true only when
    /// it exists and the desktop opened it.
    virtual bool openWithDesktop(const QString& path) = 0;
    /// Asks for a number from `question.minimum` to `question.maximum`; nothing when cancelled.
    virtual std::optional<int> askNumber(QWidget* parent, const NumberQuestion& question) = 0;
    /// Shows the progress of a task of `steps` steps, described by `text`, from 0 done.
    virtual std::unique_ptr<Progress> showProgress(QWidget* parent, const QString& title, const QString& text,
                                                   int steps) = 0;
};

/// The real dialogs: QFileDialog, QMessageBox and QDesktopServices. The file dialogs start in
/// the folder of the last path chosen in any of them (see RecentFolder).
class QtUserDialogs : public UserDialogs {
public:
    /// Remembers that folder in the program's own settings, organisation "Vorlane" and the
    /// application's name, which must be set before.
    QtUserDialogs();
    /// Remembers it in `settings`, which must outlive these dialogs.
    explicit QtUserDialogs(QSettings& settings);
    ~QtUserDialogs() override;

    std::optional<QString> askSavePath(QWidget* parent) override;
    std::optional<QString> askOpenPath(QWidget* parent) override;
    std::optional<QString> askExportPath(QWidget* parent, const FileKind& kind) override;
    std::optional<QString> askImportPath(QWidget* parent, const FileKind& kind) override;
    void showError(QWidget* parent, const QString& message, const QString& reason = QString()) override;
    int ask(QWidget* parent, const Question& question) override;
    bool openWithDesktop(const QString& path) override;
    std::optional<int> askNumber(QWidget* parent, const NumberQuestion& question) override;
    std::unique_ptr<Progress> showProgress(QWidget* parent, const QString& title, const QString& text,
                                           int steps) override;

private:
    std::unique_ptr<QSettings> ownSettings_;
    RecentFolder recentFolder_;
};

}  // namespace desktop
