#include "desktop/SimulatorChannel.h"

#include <QLocalSocket>
#include <QRandomGenerator>
#include <QtGlobal>

#include <array>

namespace desktop {
namespace {

// Compares without stopping at the first difference, so timing tells nothing of the secret.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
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

ChannelServer::ChannelServer(const QString& name, const QByteArray& secret, QObject* parent)
    : QObject(parent), secret_(secret) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            if (socket->canReadLine()) answer(socket);
        }
    });
}

void ChannelServer::answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 256) socket->abort();  // no request is that long
        return;
    }
    const QByteArray line = socket->readLine(257).trimmed();
    const qsizetype space = line.indexOf(' ');
    const QByteArray secret = space < 0 ? QByteArray() : line.left(space);
    const QByteArray request = space < 0 ? QByteArray() : line.mid(space + 1);
    if (!sameSecret(secret, secret_) || (request != kActivate && request != kQuit)) {
        socket->abort();
        return;
    }
    socket->write("ok\n");
    socket->flush();
    socket->waitForBytesWritten(1000);
    socket->disconnectFromServer();
    if (request == kActivate)
        emit activateRequested();
    else
        emit quitRequested();
}

bool sendRequest(const QString& channel, const QByteArray& secret, const char* request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(secret + ' ' + request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine().trimmed() == "ok";
}

QByteArray newSecret() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return bytes.toHex();
}

}  // namespace desktop
