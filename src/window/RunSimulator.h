// runSimulator: the program entry both simulators share.
#pragma once

#include "window/AppDelegate.h"
#include "window/SimulatorController.h"
#include "desktop/CommandLine.h"
#include "desktop/SimulatorChannel.h"
#include "desktop/UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace window {

/// What a simulator's start decided before its windows exist.
struct Launch {
    /// Set when the program ends here: its arguments were refused, or it handed its file (or,
    /// without one, the request to come to the front) to the same program already running.
    std::optional<int> exitStatus;
    QString file;  ///< to open once the windows are up; empty for none
    std::unique_ptr<desktop::ChannelServer> instances;  ///< the instance channel, when this start took it
};

/// Reads `arguments`, the command line the application left (Qt's own options taken out), and
/// takes the program's instance channel or hands the file to the process holding it.
Launch launch(const QStringList& arguments, const desktop::ProgramUsage& usage);

/// Runs the simulator whose window controller is `Controller`: its control window, its lattice
/// window beside it, and a delegate that answers the launcher and later starts.
template <class Controller>
int runSimulator(int argc, char** argv, const desktop::ProgramUsage& usage) {
    if (const std::optional<int> status = desktop::answerHelpOrVersion(argc, argv, usage)) return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName(usage.name);
    // From argv, which QApplication has left without its own options: its arguments() would turn
    // a file name that is not UTF-8 into one that does not exist.
    Launch launched = launch(desktop::argumentsOf(argc, argv), usage);
    if (launched.exitStatus) return *launched.exitStatus;
    desktop::QtUserDialogs dialogs;
    Controller controller(dialogs, currentEnvironment());
    AppDelegate delegate(controller, std::move(launched.instances));
    controller.show();
    // The lattice window opens beside the controls rather than over them (or over the other
    // simulator's), once the window manager has placed the control window.
    QElapsedTimer waited;
    waited.start();
    while (!(controller.windowHandle() && controller.windowHandle()->isExposed()) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers, 20);
    controller.placeLatticeWindow();
    controller.latticeWindow()->show();
    // The file named at start is opened with the lattice window laid out (its size gives a new
    // lattice's), over the shown windows when it alerts. A launcher's quit read while the windows
    // came up has closed them already, and the loop it could not end is not started.
    if (!launched.file.isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        controller.openFile(launched.file);
    }
    if (delegate.quitRequested()) return 0;
    return application.exec();
}

}  // namespace window
