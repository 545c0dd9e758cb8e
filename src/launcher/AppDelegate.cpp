/*
 * Traces the application's start and end, and on `aboutToQuit` has the controller ask its
 * simulators to quit. The zero-delay timer puts the start trace off until the event loop runs,
 * after construction is over.
 */
#include "launcher/AppDelegate.h"

#include "launcher/Controller.h"
#include "support/Trace.h"

#include <QCoreApplication>
#include <QTimer>

namespace vorlane {

AppDelegate::AppDelegate(QWidget& window, Controller& mainController)
    : window_(window), mainController_(mainController) {
    QTimer::singleShot(0, this, [this] { applicationDidFinishLaunching(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
}

void AppDelegate::applicationDidFinishLaunching() { support::trace("Termino de inicializarse\n"); }

void AppDelegate::applicationWillTerminate() {
    support::trace("La van a matar\n");
    mainController_.terminateProcess();
}

}  // namespace vorlane
