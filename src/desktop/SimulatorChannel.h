// SimulatorChannel: how the launcher asks a simulator it started to come to the front or to quit.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

namespace desktop {

/// The launcher hands a simulator it starts the name of a local socket to listen on and a
/// secret, through these two environment variables. A request carries the secret; one without
/// it is ignored, so a process that learns the socket's name cannot make the simulator act.
inline constexpr char kChannelVariable[] = "VORLANE_CHANNEL";
inline constexpr char kSecretVariable[] = "VORLANE_SECRET";

/// Requests a simulator understands.
inline constexpr char kActivate[] = "activate";
inline constexpr char kQuit[] = "quit";

/// The simulator's side: a local socket that only the user can reach. Each connection sends
/// one line, "<secret> <request>", and gets "ok" back when the request was accepted.
class ChannelServer : public QObject {
    Q_OBJECT

public:
    /// A server on the channel named by the environment, or none when the program was not
    /// started by the launcher (no channel or no secret given) or the socket cannot be opened.
    static std::unique_ptr<ChannelServer> fromEnvironment(QObject* parent = nullptr);

    ChannelServer(const QString& name, const QByteArray& secret, QObject* parent = nullptr);
    bool isListening() const { return server_.isListening(); }

signals:
    void activateRequested();
    void quitRequested();

private:
    void answer(class QLocalSocket* socket);

    QLocalServer server_;
    QByteArray secret_;
};

/// The launcher's side: sends `request` with `secret` on `channel` and waits for the answer.
/// True once the simulator has accepted it; false when it could not be reached in
/// `timeoutMs` or refused it.
bool sendRequest(const QString& channel, const QByteArray& secret, const char* request, int timeoutMs = 3000);

/// A fresh random secret, as hexadecimal text.
QByteArray newSecret();

}  // namespace desktop
