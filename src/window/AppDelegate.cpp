#include "window/AppDelegate.h"

#include "desktop/SimulatorChannel.h"
#include "window/SimulatorController.h"

#include <QCoreApplication>
#include <QTimer>

namespace window {

AppDelegate::AppDelegate(SimulatorController& window)
    : window_(window), channel_(desktop::ChannelServer::fromEnvironment()) {
    QTimer::singleShot(0, this, [this] { applicationDidFinishLaunching(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
    if (!channel_) return;
    connect(channel_.get(), &desktop::ChannelServer::activateRequested, this, [this] {
        for (QWidget* shown : {static_cast<QWidget*>(&window_), window_.latticeWindow()}) {
            shown->show();
            shown->raise();
            shown->activateWindow();
        }
    });
    connect(channel_.get(), &desktop::ChannelServer::quitRequested, this, [this] { window_.close(); });
}

AppDelegate::~AppDelegate() = default;

}  // namespace window
