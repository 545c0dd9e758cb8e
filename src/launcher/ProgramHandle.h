// ProgramHandle: a program the launcher started, which it can ask to come forward or to quit.
#pragma once

#include "launcher/ProcessWatch.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vorlane {

/// A started program, running on its own: the handle only watches it, and letting the handle
/// go never ends the program. Its standard output and error are the launcher's own.
class ProgramHandle {
public:
    /// Starts `program`. When `speaksChannel`, the program is handed a channel name and a
    /// secret through which it takes requests (see SimulatorChannel.h). Nothing when the
    /// program is missing or cannot be started.
    static std::unique_ptr<ProgramHandle> start(const QString& program, bool speaksChannel);

    /// Whether the process has ended.
    bool isTerminated() const;
    qint64 pid() const { return process_.pid(); }

    /// Brings the program's windows to the front: through the channel, or for a program
    /// without one by asking the window manager, where the desktop allows it.
    void activate() const;
    /// Asks the program to quit in an orderly way and returns once the request is delivered:
    /// through the channel, or a termination signal for a program without one.
    void requestQuit() const;

private:
    ProgramHandle(qint64 pid, QString channel, QByteArray secret)
        : process_(static_cast<pid_t>(pid)), channel_(std::move(channel)), secret_(std::move(secret)) {}

    ProcessWatch process_;
    QString channel_;  // empty for a program without a channel
    QByteArray secret_;
};

}  // namespace vorlane
