// runSimulator: the program entry both simulators share.
#pragma once

#include "window/AppDelegate.h"
#include "window/SimulatorController.h"
#include "desktop/UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

namespace window {

/// Runs the simulator whose window controller is `Controller`: its control window, its lattice
/// window beside it, and a delegate that answers the launcher.
template <class Controller>
int runSimulator(int argc, char** argv, const QString& name) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(name);
    desktop::QtUserDialogs dialogs;
    Controller controller(dialogs, currentEnvironment());
    AppDelegate delegate(controller);
    controller.show();
    // The lattice window opens beside the controls rather than over them (or over the other
    // simulator's), once the window manager has placed the control window.
    QElapsedTimer waited;
    waited.start();
    while (!(controller.windowHandle() && controller.windowHandle()->isExposed()) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    controller.placeLatticeWindow();
    controller.latticeWindow()->show();
    return application.exec();
}

}  // namespace window
