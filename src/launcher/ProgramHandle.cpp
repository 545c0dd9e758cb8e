#include "launcher/ProgramHandle.h"

#include "desktop/SimulatorChannel.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>

namespace vorlane {

std::unique_ptr<ProgramHandle> ProgramHandle::start(const QString& program, bool speaksChannel) {
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) return nullptr;
    QString channel;
    QByteArray secret;
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setWorkingDirectory(file.absolutePath());
    if (speaksChannel) {
        secret = desktop::newSecret();
        channel = QStringLiteral("vorlane-%1-%2").arg(file.fileName().toLower(), QString::fromLatin1(desktop::newSecret()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(desktop::kChannelVariable), channel);
        environment.insert(QString::fromLatin1(desktop::kSecretVariable), QString::fromLatin1(secret));
        process.setProcessEnvironment(environment);
    }
    // Detached: the program outlives the handle and the launcher, and writes to the same
    // standard output and error.
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0) return nullptr;
    // The program is not our child, so nothing keeps its id from being reused once it ends;
    // the handle's watch takes hold of the process now, while the id is surely its own.
    return std::unique_ptr<ProgramHandle>(new ProgramHandle(pid, channel, secret));
}

bool ProgramHandle::isTerminated() const { return !process_.running(); }

void ProgramHandle::activate() const {
    if (!channel_.isEmpty()) {
        desktop::sendRequest(channel_, secret_, desktop::kActivate);
        return;
    }
    // Without a channel the window manager is asked to raise the program's windows.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) return;
    QProcess::execute(xdotool, {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid()),
                                QStringLiteral("windowactivate"), QStringLiteral("%@")});
}

void ProgramHandle::requestQuit() const {
    if (!channel_.isEmpty())
        desktop::sendRequest(channel_, secret_, desktop::kQuit);
    else
        process_.signal(SIGTERM);
}

}  // namespace vorlane
