#include "AppDelegate.h"

#include <QCoreApplication>
#include <QTimer>

namespace window {

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {
    QTimer::singleShot(0, this, [this] { applicationDidFinishLaunching(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
}

}  // namespace window
