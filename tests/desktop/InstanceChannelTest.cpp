// The instance channel: the first start of a program holds it, a later start hands its file over
// or asks for the front, nothing else gets through, and a holder that died leaves nothing in the
// way of the next.
#include "DesktopTestSupport.h"
#include "EventLoopWait.h"
#include "desktop/SimulatorChannel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>

#include <filesystem>

using testing_support::onHelperThread;
using testing_support::ScopedVariable;
using testing_support::ScratchFolder;
using testing_support::waitFor;

namespace {

QString qt(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// What a server was asked to do, in order.
struct Heard {
    explicit Heard(desktop::ChannelServer& server) {
        QObject::connect(&server, &desktop::ChannelServer::activateRequested, [this] { requests << "activate"; });
        QObject::connect(&server, &desktop::ChannelServer::quitRequested, [this] { requests << "quit"; });
        QObject::connect(&server, &desktop::ChannelServer::openRequested, [this](const QString& path) {
            requests << "open";
            paths << path;
        });
    }
    QStringList requests;
    QStringList paths;
};

// Sends one raw line and gives the answer, empty when the server hung up without one.
QByteArray rawRequest(const QString& channel, const QByteArray& line) {
    return onHelperThread([&] {
        QLocalSocket socket;
        socket.connectToServer(channel);
        if (!socket.waitForConnected(2000)) return QByteArray("unreachable");
        socket.write(line);
        socket.waitForBytesWritten(2000);
        while (!socket.canReadLine())
            if (!socket.waitForReadyRead(2000)) return QByteArray();
        return socket.readLine();
    });
}

TEST(InstanceChannel, TheFirstStartHoldsItAndALaterOneHandsOver) {
    const ScratchFolder folder;
    const QString channel = qt(folder.path() / "vorlane-tolvika.socket");
    std::unique_ptr<desktop::ChannelServer> first = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(first != nullptr);
    const desktop::ChannelServer::Claim later = desktop::ChannelServer::claimInstance(channel);
    EXPECT_TRUE(later.server == nullptr);
    EXPECT_TRUE(later.heldElsewhere);
    Heard heard(*first);

    // Any bytes a name may hold arrive as they left: spaces, a line break, non-ASCII, '%'.
    const QString odd = qt(folder.path() / "a b\nc %41 \u00e9t\u00e9.rle");
    for (const QString& file : {odd, qt(folder.path() / "plain.txt")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, file, 5000); }));
        EXPECT_TRUE(waitFor([&] { return heard.paths.contains(file); }));
    }
    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, QString(), 5000); }));
    EXPECT_TRUE(waitFor([&] { return heard.requests.size() == 3; }));
    EXPECT_EQ(heard.requests, (QStringList{"open", "open", "activate"}));

    // Gone, it leaves the channel to the next start.
    first.reset();
    EXPECT_TRUE(desktop::ChannelServer::claimInstance(channel).server != nullptr);
}

TEST(InstanceChannel, TakesNothingButActivateAndOpenOfAnAbsolutePath) {
    const ScratchFolder folder;
    const QString channel = qt(folder.path() / "vorlane-quendra.socket");
    std::unique_ptr<desktop::ChannelServer> server = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(server != nullptr);
    Heard heard(*server);
    const QByteArray refused[] = {
        "quit\n",                              // only the launcher may ask that, with its secret
        "open\n",                              // no file
        "open relative%2Fpath.txt\n",          // a later start sends absolute paths
        "open %2Ftmp%2Fa.txt extra\n",         // one word only
        "open %2Ftmp%2Fa%00.txt\n",            // no file name holds a NUL
        "secret activate\n",                   // nothing but the request
        "format-disk\n",
        "open %2F" + QByteArray(20000, 'a') + "\n",  // longer than any path
    };
    for (const QByteArray& line : refused) {
        SCOPED_TRACE(line.left(40).toStdString());
        EXPECT_EQ(rawRequest(channel, line), QByteArray());
    }
    EXPECT_EQ(rawRequest(channel, "open %2Ftmp%2Fa.txt\n"), "ok\n");
    EXPECT_TRUE(waitFor([&] { return !heard.requests.isEmpty(); }));
    EXPECT_EQ(heard.requests, QStringList{"open"});
    EXPECT_EQ(heard.paths, QStringList{"/tmp/a.txt"});

    // The launcher's channel, for its part, takes no file even with its secret.
    const QString launcherChannel = qt(folder.path() / "launcher.socket");
    desktop::ChannelServer launcher(launcherChannel, "right-secret");
    ASSERT_TRUE(launcher.isListening());
    Heard launcherHeard(launcher);
    EXPECT_EQ(rawRequest(launcherChannel, "right-secret open %2Ftmp%2Fa.txt\n"), QByteArray());
    EXPECT_EQ(rawRequest(launcherChannel, "right-secret activate\n"), "ok\n");
    EXPECT_TRUE(waitFor([&] { return !launcherHeard.requests.isEmpty(); }));
    EXPECT_EQ(launcherHeard.requests, QStringList{"activate"});
}

TEST(InstanceChannel, AHolderThatDiedLeavesNothingInTheWay) {
    const ScratchFolder folder;
    const QString channel = qt(folder.path() / "vorlane-tolvika.socket");
    // Its lock names a process that has ended, and its socket file is still there.
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));
    QFile lock(channel + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(endedId) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
               QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
    lock.close();
    folder.write("vorlane-tolvika.socket", "");

    std::unique_ptr<desktop::ChannelServer> next = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(next != nullptr);
    Heard heard(*next);
    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, QStringLiteral("/tmp/p.rle"), 5000); }));
    EXPECT_TRUE(waitFor([&] { return !heard.paths.isEmpty(); }));
    EXPECT_EQ(heard.paths, QStringList{"/tmp/p.rle"});
}

TEST(InstanceChannel, NoHolderMeansNoHandOver) {
    const ScratchFolder folder;
    EXPECT_FALSE(desktop::handOver(qt(folder.path() / "nobody.socket"), QStringLiteral("/tmp/a.txt"), 300));
    EXPECT_FALSE(desktop::handOver(QString(), QStringLiteral("/tmp/a.txt"), 300));
    // No channel, or a folder where no lock can be made: nobody to hand over to either, so a
    // start opens its own window at once rather than waiting for one.
    for (const QString& channel : {QString(), qt(folder.path() / "no-such-folder" / "vorlane-tolvika.socket")}) {
        SCOPED_TRACE(channel.toStdString());
        const desktop::ChannelServer::Claim claim = desktop::ChannelServer::claimInstance(channel);
        EXPECT_TRUE(claim.server == nullptr);
        EXPECT_FALSE(claim.heldElsewhere);
    }
}

TEST(InstanceChannel, OnePerProgramAndDisplayInThePrivateRuntimeFolder) {
    const ScratchFolder folder;
    const ScopedVariable runtime("XDG_RUNTIME_DIR", folder.path().string());
    const ScopedVariable wayland("WAYLAND_DISPLAY", "");
    struct Case { const char* program; const char* display; const char* name; };
    const Case cases[] = {
        {"Tolvika", ":99", "vorlane-tolvika-_99.socket"},
        {"Tolvika", ":0.1", "vorlane-tolvika-_0.1.socket"},
        {"Quendra", ":99", "vorlane-quendra-_99.socket"},
        {"Quendra", "", "vorlane-quendra.socket"},
        {"Quendra", "../../x/y", "vorlane-quendra-.._.._x_y.socket"},  // stays in the folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const ScopedVariable display("DISPLAY", c.display);
        EXPECT_EQ(desktop::instanceChannel(QString::fromLatin1(c.program)), qt(folder.path() / c.name));
    }
}

}  // namespace
