// A stand-in for a simulator, for the launcher's tests: it listens on the launcher's channel and
// writes what happens to "<its own path>.log".
#include "desktop/SimulatorChannel.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

namespace {

void note(const QByteArray& line) {
    QFile log(QCoreApplication::applicationFilePath() + QStringLiteral(".log"));
    if (log.open(QIODevice::Append)) log.write(line + '\n');
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::unique_ptr<desktop::ChannelServer> channel = desktop::ChannelServer::fromEnvironment();
    note("start " + QByteArray::number(::getpid()) + (channel ? "" : " without channel"));
    if (channel) {
        QObject::connect(channel.get(), &desktop::ChannelServer::activateRequested, [] { note("activate"); });
        QObject::connect(channel.get(), &desktop::ChannelServer::quitRequested, [&application] {
            note("quit");
            application.quit();
        });
    }
    return application.exec();
}
