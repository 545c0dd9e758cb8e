#include "desktop/SimulatorChannel.h"

#include "support/NativeName.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {
namespace {

// No launcher request is longer; an "open" line carries a percent-encoded path, up to three
// bytes for each of PATH_MAX's.
constexpr qint64 kLongestRequest = 256;
constexpr qint64 kLongestOpen = 16 * 1024;

// Compares without stopping at the first difference, so timing tells nothing of the secret.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

enum class Reply { Unreachable, Refused, Busy, Accepted };

// One request line on `channel` (the launcher's abstract socket when `abstract`), and the answer.
Reply exchange(const QString& channel, const QByteArray& line, int timeoutMs, bool abstract) {
    QLocalSocket socket;
    if (abstract) socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(channel);
    if (!socket.waitForConnected(timeoutMs)) return Reply::Unreachable;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Reply::Refused;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return Reply::Refused;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == "ok") return Reply::Accepted;
    return answer == kBusy ? Reply::Busy : Reply::Refused;
}

// Whether `folder` may carry the user's sockets: a folder itself (not a link to one), this
// user's, and closed to everyone else. Says why not.
bool isPrivateFolder(const QByteArray& folder, QString& why) {
    struct stat status {};
    if (::lstat(folder.constData(), &status) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISDIR(status.st_mode))
        why = QStringLiteral("it is not a folder");
    else if (status.st_uid != ::geteuid())
        why = QStringLiteral("it belongs to another user");
    else if ((status.st_mode & 077) != 0)
        why = QStringLiteral("others may use it (mode %1)").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    else
        return true;
    return false;
}

bool fromThisUser(const QLocalSocket* socket) {
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

QString refusedFolder(const QByteArray& folder, const QString& why) {
    std::fprintf(stderr, "%s: %s is not a private folder of this user (%s): files open in a new window, not in the one "
                 "already open.\n",
                 qPrintable(QCoreApplication::applicationName()), folder.constData(), qPrintable(why));
    return QString();
}

}  // namespace

std::unique_ptr<ChannelServer> ChannelServer::fromEnvironment(QObject* parent) {
    const QString name = qEnvironmentVariable(kChannelVariable);
    const QByteArray secret = qgetenv(kSecretVariable);
    if (name.isEmpty() || secret.isEmpty()) return nullptr;
    auto server = std::make_unique<ChannelServer>(name, secret, parent);
    if (!server->isListening()) return nullptr;
    return server;
}

ChannelServer::Claim ChannelServer::claimInstance(const QString& channel, QObject* parent) {
    Claim claim;
    if (channel.isEmpty()) return claim;
    auto lock = std::make_unique<QLockFile>(channel + QStringLiteral(".lock"));
    // Held for the whole life of the program: the lock is stale only when its holder has gone,
    // never for its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        claim.heldElsewhere = lock->error() == QLockFile::LockFailedError;
        return claim;
    }
    // A holder that died left its socket behind, which would keep the new one from binding.
    QLocalServer::removeServer(channel);
    auto server = std::unique_ptr<ChannelServer>(new ChannelServer(channel, parent));
    if (!server->isListening()) return claim;
    server->lock_ = std::move(lock);
    claim.server = std::move(server);
    return claim;
}

ChannelServer::ChannelServer(const QString& name, const QByteArray& secret, QObject* parent)
    : QObject(parent), secret_(secret) {
    listen(name);
}

ChannelServer::ChannelServer(const QString& name, QObject* parent) : QObject(parent), instance_(true) { listen(name); }

ChannelServer::~ChannelServer() {
    // The connections go first, quietly: they count themselves out as they go.
    for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>()) {
        socket->disconnect(this);
        delete socket;
    }
    // The socket goes before the lock: a start that takes the lock next finds no socket of ours.
    server_.close();
}

void ChannelServer::listen(const QString& name) {
    server_.setSocketOptions(instance_ ? QLocalServer::UserAccessOption : QLocalServer::AbstractNamespaceOption);
    server_.listen(name);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) accept(socket);
    });
}

void ChannelServer::accept(QLocalSocket* socket) {
    // Closed at once beyond the bound: an open descriptor per idle connection would otherwise
    // run the process out of them, and Qt stops listening when it cannot accept. So is one from
    // another user, who can reach an abstract socket: the channels are this user's.
    if (connections_ >= kMostConnections || !fromThisUser(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++connections_;
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
    // A connection that has not sent its line by then never will.
    QTimer::singleShot(kIdleMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    if (socket->canReadLine()) answer(socket);
}

void ChannelServer::deliverOpens() {
    // One file at a time: a handler that shows an alert runs an event loop of its own, in which
    // further requests only join the queue.
    if (delivering_) return;
    delivering_ = true;
    while (!pendingOpens_.isEmpty()) emit openRequested(pendingOpens_.takeFirst());
    delivering_ = false;
}

void ChannelServer::answer(QLocalSocket* socket) {
    const qint64 longest = instance_ ? kLongestOpen : kLongestRequest;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longest) socket->abort();
        return;
    }
    const QByteArray read = socket->readLine(longest + 2);
    if (!read.endsWith('\n')) {  // longer than any request
        socket->abort();
        return;
    }
    QList<QByteArray> words = read.trimmed().split(' ');
    if (!instance_ && !sameSecret(words.takeFirst(), secret_)) {
        socket->abort();
        return;
    }
    const QByteArray request = words.value(0);
    QString path;
    bool accepted = false;
    if (words.size() == 1)
        accepted = request == kActivate || (!instance_ && request == kQuit);
    else if (instance_ && words.size() == 2 && request == kOpen) {
        path = QString::fromStdU16String(support::decodeName(QByteArray::fromPercentEncoding(words[1]).toStdString()));
        accepted = QDir::isAbsolutePath(path) && !path.contains(QChar(u'\0'));
    }
    if (!accepted) {
        socket->abort();
        return;
    }
    const bool busy = request == kOpen && pendingOpens_.size() >= kMostPendingOpens;
    socket->write(busy ? "busy\n" : "ok\n");
    socket->flush();
    socket->waitForBytesWritten(1000);
    socket->disconnectFromServer();
    if (request == kActivate) {
        emit activateRequested();
    } else if (request == kQuit) {
        emit quitRequested();
    } else if (!busy) {
        pendingOpens_.append(path);
        QMetaObject::invokeMethod(this, &ChannelServer::deliverOpens, Qt::QueuedConnection);
    }
}

bool sendRequest(const QString& channel, const QByteArray& secret, const char* request, int timeoutMs) {
    return exchange(channel, secret + ' ' + request, timeoutMs, true) == Reply::Accepted;
}

QString privateRuntimeFolder() {
    QString why;
    const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
    if (!given.isEmpty()) return isPrivateFolder(given, why) ? QFile::decodeName(given) : refusedFolder(given, why);
    // Made by us, so that we know what it is; one that is there already is checked like any other.
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/vorlane-runtime-" + QByteArray::number(::geteuid());
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return refusedFolder(own, QString::fromLocal8Bit(std::strerror(errno)));
    return isPrivateFolder(own, why) ? QFile::decodeName(own) : refusedFolder(own, why);
}

QString instanceChannel(const QString& program) {
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty()) return QString();
    // One window per display: a start on another screen of the same user gets its own.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    for (QChar& c : display)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) c = QLatin1Char('_');
    return QStringLiteral("%1/vorlane-%2%3.socket")
        .arg(folder, program.toLower(), display.isEmpty() ? QString() : QLatin1Char('-') + display);
}

bool handOver(const QString& channel, const QString& file, int timeoutMs) {
    return handOverFile(channel, file, timeoutMs) == HandOver::Accepted;
}

HandOver handOverFile(const QString& channel, const QString& file, int timeoutMs) {
    if (channel.isEmpty()) return HandOver::Failed;
    // Percent-encoded, the path is one word of plain ASCII whatever bytes its name holds.
    const QByteArray line =
        file.isEmpty() ? QByteArray(kActivate) : QByteArray(kOpen) + ' ' + QByteArray::fromStdString(support::encodeName(file.toStdU16String())).toPercentEncoding();
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        const Reply reply =
            exchange(channel, line, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)), false);
        if (reply == Reply::Accepted) return HandOver::Accepted;
        if (reply == Reply::Busy) return HandOver::Busy;
        if (reply == Reply::Refused || deadline.hasExpired()) return HandOver::Failed;
        QThread::msleep(50);
    }
}

QByteArray newSecret() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return bytes.toHex();
}

}  // namespace desktop
