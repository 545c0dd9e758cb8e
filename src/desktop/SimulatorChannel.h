// SimulatorChannel: how the launcher asks a simulator it started to come to the front or to quit,
// and how a later start of a simulator hands its file to the one already running.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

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
inline constexpr char kBusy[] = "busy";

inline constexpr int kMostConnections = 32;
inline constexpr int kIdleMs = 3000;
inline constexpr int kMostPendingOpens = 8;

/// The simulator's side. Each connection sends one line, "<secret> <request>" on the launcher's
/// channel and "<request>" on the instance channel, and gets "ok" back when the request was
/// accepted, or "busy" when an "open" finds the queue of files full.
///
/// The instance channel is a socket in the user's private runtime folder. The launcher's is an
/// abstract socket (Linux), which the kernel removes with its last holder however the program
/// ends; the secret keeps it to the launcher, and a connection from another user is closed
/// unread.
///
/// What a connection may cost is bounded: at most `kMostConnections` at a time (more are closed
/// at once, so that descriptors never run out), each closed when it has not sent its line within
/// `kIdleMs`, and a line longer than any request ends it. Files to open are handed on one at a
/// time: `openRequested` is not emitted again until its handler has returned (an alert about a
/// file waits in its own event loop), and while one is being handled up to `kMostPendingOpens`
/// wait their turn; more are answered "busy".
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
    void accept(QLocalSocket* socket);
    void answer(QLocalSocket* socket);
    void deliverOpens();

    QLocalServer server_;
    QByteArray secret_;      // empty on the instance channel
    bool instance_ = false;  // takes "open" rather than "quit"
    std::unique_ptr<QLockFile> lock_;
    int connections_ = 0;
    QStringList pendingOpens_;
    bool delivering_ = false;  // an `openRequested` handler is running
};

/// The launcher's side: sends `request` with `secret` on `channel` and waits for the answer.
/// True once the simulator has accepted it; false when it could not be reached in
/// `timeoutMs` or refused it.
bool sendRequest(const QString& channel, const QByteArray& secret, const char* request, int timeoutMs = 3000);

/// The instance channel of `program` ("Tolvika") for the display this process shows on: a
/// socket path in the user's private runtime folder, with a lock file beside it that tells
/// which process holds it. Empty when the user has no such folder (see `privateRuntimeFolder`).
QString instanceChannel(const QString& program);

/// The user's private runtime folder: $XDG_RUNTIME_DIR, or where that is unset a folder of our
/// own, "<temp>/vorlane-runtime-<uid>", made with mode 0700. Either is used only when it is a
/// real folder (not a link), owned by this user and closed to everyone else; otherwise a warning
/// naming it goes to standard error and the answer is empty, so that starts open their own
/// windows rather than talk through a folder that another user controls.
QString privateRuntimeFolder();

/// How a hand-over went.
enum class HandOver {
    Accepted,  ///< the holder took the request
    Busy,      ///< the holder has as many files waiting as it takes
    Failed,    ///< no holder answered in time, or it refused the request
};

/// A later start's side: asks the process holding `channel` to open `file`, or to come to the
/// front when `file` is empty. The holder may still be starting, so a channel that does not
/// answer yet is asked again until `timeoutMs` has passed.
HandOver handOverFile(const QString& channel, const QString& file, int timeoutMs = 10000);
/// As `handOverFile`; true once the holder accepted.
bool handOver(const QString& channel, const QString& file, int timeoutMs = 10000);

/// A fresh random secret, as hexadecimal text.
QByteArray newSecret();

}  // namespace desktop
