// SimulatorChannel: how the launcher asks a simulator it started to come to the front or to quit,
// and how a later start of a simulator hands its file to the one already running.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

class QLocalSocket;
class QLockFile;

namespace desktop {

/// The launcher hands a simulator it starts the name of a local socket to listen on and a
/// secret, through these two environment variables. A request carries the secret; one without
/// it is ignored, so a process that learns the socket's name cannot make the simulator act.
inline constexpr char kChannelVariable[] = "VORLANE_CHANNEL";
inline constexpr char kSecretVariable[] = "VORLANE_SECRET";

/// Requests a simulator understands: "activate" and "quit" from the launcher, "activate" and
/// "open <file>" from a later start of the same program.
inline constexpr char kActivate[] = "activate";
inline constexpr char kQuit[] = "quit";
inline constexpr char kOpen[] = "open";

/// The simulator's side: a local socket that only the user can reach. Each connection sends
/// one line, "<secret> <request>" on the launcher's channel and "<request>" on the instance
/// channel, and gets "ok" back when the request was accepted.
class ChannelServer : public QObject {
    Q_OBJECT

public:
    /// A server on the channel named by the environment, or none when the program was not
    /// started by the launcher (no channel or no secret given) or the socket cannot be opened.
    static std::unique_ptr<ChannelServer> fromEnvironment(QObject* parent = nullptr);

    /// What claiming an instance channel gave.
    struct Claim {
        std::unique_ptr<ChannelServer> server;  ///< when this process took the channel
        bool heldElsewhere = false;             ///< another live process holds it: hand over to it
    };

    /// Takes the instance channel `channel` (see `instanceChannel`) for this process, unless a
    /// live process holds it: a server that takes "activate" and "open" with no secret, since
    /// its socket lies in the user's private runtime folder. The channel stays held as long as
    /// the server lives. No server either when the lock or the socket cannot be made.
    static Claim claimInstance(const QString& channel, QObject* parent = nullptr);

    /// The launcher's channel: "activate" and "quit" with `secret`.
    ChannelServer(const QString& name, const QByteArray& secret, QObject* parent = nullptr);
    ~ChannelServer() override;

    bool isListening() const { return server_.isListening(); }

signals:
    void activateRequested();
    void quitRequested();
    /// `path` is absolute, as the later start read it from its command line.
    void openRequested(const QString& path);

private:
    ChannelServer(const QString& name, QObject* parent);
    void listen(const QString& name);
    void answer(QLocalSocket* socket);

    QLocalServer server_;
    QByteArray secret_;      // empty on the instance channel
    bool instance_ = false;  // takes "open" rather than "quit"
    std::unique_ptr<QLockFile> lock_;
};

/// The launcher's side: sends `request` with `secret` on `channel` and waits for the answer.
/// True once the simulator has accepted it; false when it could not be reached in
/// `timeoutMs` or refused it.
bool sendRequest(const QString& channel, const QByteArray& secret, const char* request, int timeoutMs = 3000);

/// The instance channel of `program` ("Tolvika") for the display this process shows on: a
/// socket path in the user's private runtime folder, with a lock file beside it that tells
/// which process holds it. Empty when the user has no such folder.
QString instanceChannel(const QString& program);

/// A later start's side: asks the process holding `channel` to open `file`, or to come to the
/// front when `file` is empty. The holder may still be starting, so a channel that does not
/// answer yet is asked again until `timeoutMs` has passed. True once the holder accepted.
bool handOver(const QString& channel, const QString& file, int timeoutMs = 10000);

/// A fresh random secret, as hexadecimal text.
QByteArray newSecret();

}  // namespace desktop
