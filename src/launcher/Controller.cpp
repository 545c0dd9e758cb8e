/*
 * Keeps one handle for each of three simulators, so that a button click either starts the program
 * or brings the running one forward. The constructor builds the paths from the system path, and
 * the click methods hand a handle and a path to one shared routine. A handle is null until its
 * first start and is asked whether its program has ended before it is used. Brennic's button is
 * checked again whenever the window's activation changes.
 */
#include "launcher/Controller.h"

#include "desktop/ManualHelp.h"
#include "support/Trace.h"
#include "ui_VorlaneController.h"

#include <QEvent>
#include <QFileInfo>

namespace vorlane {

Controller::Controller(desktop::UserDialogs& dialogs, const QString& systemPath)
    : ui_(std::make_unique<Ui::VorlaneController>()), dialogs_(dialogs) {
    ui_->setupUi(this);
    support::trace("Funciono el view did load\n\n");
    systemPath_ = systemPath;
    // Plain concatenation: a folder whose name holds spaces needs no quoting anywhere below.
    brennicPath_ = systemPath_ + QStringLiteral("/subsystems/Brennic");
    tolvikaPath_ = systemPath_ + QStringLiteral("/subsystems/Tolvika");
    quendraPath_ = systemPath_ + QStringLiteral("/subsystems/Quendra");
    // The leading slash joins it to a folder without a trailing one: "/opt/v" gives
    // "/opt/v/vorlane_manual.pdf".
    manualName_ = QStringLiteral("/vorlane_manual.pdf");
    connect(ui_->btnBrennic, &QPushButton::clicked, this, &Controller::clickRunBrennic);
    connect(ui_->btnQuendra, &QPushButton::clicked, this, &Controller::clickRunQuendra);
    connect(ui_->btnTolvika, &QPushButton::clicked, this, &Controller::clickRunTolvika);
    connect(ui_->btnHelp, &QPushButton::clicked, this, &Controller::clickHelp);
    ui_->btnHelp->setShortcut(QKeySequence::HelpContents);
    // Comes last, as it needs the button from `setupUi` and `brennicPath_`.
    offerBrennic();
}

void Controller::changeEvent(QEvent* event) {
    // Coming back to the launcher, perhaps after putting Brennic in place.
    if (event->type() == QEvent::ActivationChange) offerBrennic();
    QWidget::changeEvent(event);
}

void Controller::offerBrennic() {
    const QFileInfo program(brennicPath_);
    // A running Brennic keeps its button even if its file has gone, so a click can still activate
    // it.
    const bool running = brennicInstance_ && !brennicInstance_->isTerminated();
    const bool there = running || (program.isFile() && program.isExecutable());
    ui_->btnBrennic->setEnabled(there);
    ui_->btnBrennic->setToolTip(
        there ? QString()
              : QStringLiteral("Brennic is not installed: it is not part of this suite, and is started from here "
                               "once its program is at %1.")
                    .arg(brennicPath_));
}

// Defined here because `unique_ptr` needs the complete `Ui::VorlaneController` to delete it, and
// the header only declares that class.
Controller::~Controller() = default;

void Controller::startOrActivate(std::unique_ptr<ProgramHandle>& instance, const QString& path, bool speaksChannel) {
    if (instance && !instance->isTerminated()) {
        instance->activate();
        return;
    }
    // Replaces the caller's handle, null or ended, through the reference.
    instance = ProgramHandle::start(path, speaksChannel);
}

// Brennic is not one of ours: it has no channel, so it is asked by signal and window manager.
void Controller::clickRunBrennic() { startOrActivate(brennicInstance_, brennicPath_, false); }
void Controller::clickRunQuendra() { startOrActivate(quendraInstance_, quendraPath_, true); }
void Controller::clickRunTolvika() { startOrActivate(tolvikaInstance_, tolvikaPath_, true); }

void Controller::clickHelp() { desktop::openManual(dialogs_, this, systemPath_ + manualName_, {"Lo logro", "No lo logro"}); }

void Controller::terminateProcess() {
    support::trace("Yendo a terminar\n");
    for (const ProgramHandle* instance : {brennicInstance_.get(), tolvikaInstance_.get(), quendraInstance_.get()})
        if (instance && !instance->isTerminated()) instance->requestQuit();
}

}  // namespace vorlane
