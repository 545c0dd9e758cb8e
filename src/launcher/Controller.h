// Vorlane's window controller: starts the simulators, brings them forward, opens the manual and
// asks the simulators it started to quit.
#pragma once

#include "launcher/ProgramHandle.h"
#include "desktop/UserDialogs.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class VorlaneController;
}

namespace vorlane {

/// The launcher expects the simulators in `<systemPath>/subsystems` and the manual in
/// `systemPath`. Each simulator is started at most once: while it runs, its button brings it
/// to the front.
class Controller : public QWidget {
    Q_OBJECT

public:
    /// `systemPath`: the folder that holds the launcher (no trailing separator).
    Controller(desktop::UserDialogs& dialogs, const QString& systemPath);
    ~Controller() override;

    void clickRunBrennic();
    void clickRunQuendra();
    void clickRunTolvika();
    /// Opens the manual, logging "Lo logro" or "No lo logro"; when it did not open, an alert
    /// says why (desktop::openManual).
    void clickHelp();
    /// Asks every simulator this launcher started and that still runs to quit, in the order
    /// Brennic, Tolvika, Quendra, each request delivered before the next.
    void terminateProcess();

    const ProgramHandle* brennicInstance() const { return brennicInstance_.get(); }
    const ProgramHandle* quendraInstance() const { return quendraInstance_.get(); }
    const ProgramHandle* tolvikaInstance() const { return tolvikaInstance_.get(); }
    const QString& systemPath() const { return systemPath_; }
    const QString& brennicPath() const { return brennicPath_; }
    const QString& quendraPath() const { return quendraPath_; }
    const QString& tolvikaPath() const { return tolvikaPath_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    static void startOrActivate(std::unique_ptr<ProgramHandle>& instance, const QString& path, bool speaksChannel);

    // Brennic is not part of the suite: its button is offered only while there is a program to
    // start (or one started runs), and otherwise says where it is looked for.
    void offerBrennic();

    std::unique_ptr<Ui::VorlaneController> ui_;
    desktop::UserDialogs& dialogs_;
    std::unique_ptr<ProgramHandle> brennicInstance_;
    std::unique_ptr<ProgramHandle> quendraInstance_;
    std::unique_ptr<ProgramHandle> tolvikaInstance_;
    QString systemPath_;
    QString brennicPath_;
    QString tolvikaPath_;
    QString quendraPath_;
    QString manualName_;
};

}  // namespace vorlane
