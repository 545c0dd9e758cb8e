#include "window/AppDelegate.h"

#include "desktop/SimulatorChannel.h"
#include "window/SimulatorController.h"

#include <QCoreApplication>
#include <QTimer>

namespace window {

AppDelegate::AppDelegate(SimulatorController& window, std::unique_ptr<desktop::ChannelServer> instances)
    : window_(window), channel_(desktop::ChannelServer::fromEnvironment()), instances_(std::move(instances)) {
    QTimer::singleShot(0, this, [this] { applicationDidFinishLaunching(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
    if (instances_) {
        connect(instances_.get(), &desktop::ChannelServer::activateRequested, this, &AppDelegate::bringToFront);
        // Direct: the channel hands files on one at a time from its own queued call, and waits
        // for an alert about one to be answered before it hands on the next.
        connect(instances_.get(), &desktop::ChannelServer::openRequested, this, [this](const QString& path) {
            bringToFront();
            window_.openFile(path);
        });
    }
    if (!channel_) return;
    connect(channel_.get(), &desktop::ChannelServer::activateRequested, this, &AppDelegate::bringToFront);
    // Closing the windows ends the program only while no later action shows one again; the
    // launcher's request ends it whatever comes after, an alert's own loop included.
    connect(channel_.get(), &desktop::ChannelServer::quitRequested, this, [this] {
        quitRequested_ = true;
        window_.close();
        QCoreApplication::exit(0);
    });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::bringToFront() {
    for (QWidget* shown : {static_cast<QWidget*>(&window_), window_.latticeWindow()}) {
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
}

}  // namespace window
