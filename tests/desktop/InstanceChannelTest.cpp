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

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
// `abstract`: the launcher's channel, an abstract socket.
QByteArray rawRequest(const QString& channel, const QByteArray& line, bool abstract = false) {
    return onHelperThread([&] {
        QLocalSocket socket;
        if (abstract) socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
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
    EXPECT_EQ(rawRequest(launcherChannel, "right-secret open %2Ftmp%2Fa.txt\n", true), QByteArray());
    EXPECT_EQ(rawRequest(launcherChannel, "right-secret activate\n", true), "ok\n");
    // Abstract: the kernel removes it with its holder, and no file is left to remove.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "launcher.socket"));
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

// A flood of files: an alert about one file waits in its own event loop, in which the next must
// not open an alert inside it (thousands nested overflowed the stack). Files are handed on one at
// a time, a few wait, and the rest are refused with "busy".
TEST(InstanceChannel, FilesAreHandedOnOneAtATimeAndAFullQueueIsRefused) {
    const ScratchFolder folder;
    const QString channel = qt(folder.path() / "vorlane-quendra.socket");
    std::unique_ptr<desktop::ChannelServer> server = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(server != nullptr);
    std::atomic<bool> sent{false};
    int depth = 0;
    int deepest = 0;
    QStringList opened;
    QObject::connect(server.get(), &desktop::ChannelServer::openRequested, [&](const QString& path) {
        deepest = std::max(deepest, ++depth);
        opened << path;
        // An alert, answered once every request has been sent.
        while (!sent) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        --depth;
    });
    constexpr int kFiles = 20;
    const std::vector<desktop::HandOver> answers = onHelperThread([&] {
        std::vector<desktop::HandOver> all;
        for (int i = 0; i < kFiles; ++i)
            all.push_back(desktop::handOverFile(channel, QStringLiteral("/tmp/f%1.txt").arg(i), 5000));
        sent = true;
        return all;
    });
    const auto accepted = std::count(answers.begin(), answers.end(), desktop::HandOver::Accepted);
    const auto busy = std::count(answers.begin(), answers.end(), desktop::HandOver::Busy);
    EXPECT_EQ(accepted + busy, kFiles);
    // The one being shown and those waiting; what came later was refused, and said so.
    EXPECT_LE(accepted, desktop::kMostPendingOpens + 1);
    EXPECT_GE(accepted, desktop::kMostPendingOpens);
    EXPECT_TRUE(waitFor([&] { return opened.size() == accepted; }));
    EXPECT_EQ(deepest, 1) << "an alert opened inside another";
    QStringList expected;
    for (int i = 0; i < accepted; ++i) expected << QStringLiteral("/tmp/f%1.txt").arg(i);
    EXPECT_EQ(opened, expected);
    // The queue empty again, the next file is taken.
    EXPECT_EQ(onHelperThread([&] { return desktop::handOverFile(channel, QStringLiteral("/tmp/last.txt"), 5000); }),
              desktop::HandOver::Accepted);
}

// Connections that never send their line: beyond the bound they are closed at once, and the rest
// once idle for a few seconds; the channel keeps listening and answers the next start.
TEST(InstanceChannel, SurplusAndIdleConnectionsAreClosed) {
    const ScratchFolder folder;
    const QString channel = qt(folder.path() / "vorlane-tolvika.socket");
    std::unique_ptr<desktop::ChannelServer> server = desktop::ChannelServer::claimInstance(channel).server;
    ASSERT_TRUE(server != nullptr);
    constexpr int kIdle = 100;
    std::vector<int> clients;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(channel);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    for (int i = 0; i < kIdle; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        // The listen queue takes what the server has not accepted yet; nonblocking, a full one
        // says so rather than waiting.
        while (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EAGAIN)
            QCoreApplication::processEvents();
        clients.push_back(fd);
    }
    const auto closedByServer = [&] {
        int closed = 0;
        for (const int fd : clients) {
            char byte = 0;
            closed += ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0 ? 1 : 0;
        }
        return closed;
    };
    EXPECT_TRUE(waitFor([&] { return closedByServer() >= kIdle - desktop::kMostConnections; }, 5000))
        << closedByServer() << " closed";
    EXPECT_TRUE(waitFor([&] { return closedByServer() == kIdle; }, 3 * desktop::kIdleMs)) << closedByServer() << " closed";
    EXPECT_TRUE(server->isListening());
    EXPECT_TRUE(onHelperThread([&] { return desktop::handOver(channel, QStringLiteral("/tmp/a.txt"), 5000); }));
    for (const int fd : clients) ::close(fd);
}

// The fallback for a session without XDG_RUNTIME_DIR is a folder we make, used only while it is
// ours and closed to others: one that another user made or opened up would let them take the
// channel or switch it off.
TEST(InstanceChannel, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate) {
    const ScratchFolder folder;
    const ScopedVariable tmp("TMPDIR", folder.path().string());
    const std::filesystem::path own = folder.path() / ("vorlane-runtime-" + std::to_string(::geteuid()));
    const ScopedVariable restored("XDG_RUNTIME_DIR", "");
    ::unsetenv("XDG_RUNTIME_DIR");

    EXPECT_EQ(desktop::privateRuntimeFolder(), qt(own));
    struct stat status {};
    ASSERT_EQ(::lstat(own.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(desktop::privateRuntimeFolder(), qt(own)) << "made once, then found";

    struct Case { const char* what; std::function<bool()> make; const char* why; };
    const Case cases[] = {
        {"open to others", [&] { return std::filesystem::create_directory(own) && ::chmod(own.c_str(), 0777) == 0; },
         "others may use it (mode 0777)"},
        {"a link to a folder of ours",
         [&] {
             std::filesystem::create_directory(folder.path() / "elsewhere");
             std::filesystem::create_directory_symlink(folder.path() / "elsewhere", own);
             return true;
         },
         "it is not a folder"},
        {"another user's",
         [&] { return ::geteuid() == 0 && std::filesystem::create_directory(own) && ::chown(own.c_str(), 65534, 65534) == 0 && ::chmod(own.c_str(), 0700) == 0; },
         "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(own);
        std::filesystem::remove_all(folder.path() / "elsewhere");
        if (!c.make()) {
            std::cerr << "[  SKIPPED ] " << c.what << ": only root can give a folder to another user\n";
            continue;
        }
        testing::internal::CaptureStderr();
        const QString found = desktop::privateRuntimeFolder();
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, QString());
        EXPECT_NE(warning.find(own.string() + " is not a private folder of this user (" + c.why + ")"), std::string::npos)
            << warning;
        EXPECT_EQ(desktop::instanceChannel(QStringLiteral("Quendra")), QString()) << "a start hands over through it";
    }
    // A session's own folder is held to the same.
    std::filesystem::remove_all(own);
    const std::filesystem::path session = folder.path() / "session";
    std::filesystem::create_directory(session);
    ASSERT_EQ(::chmod(session.c_str(), 0755), 0);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", session.string());
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::privateRuntimeFolder(), QString());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(others may use it (mode 0755))"), std::string::npos);
}

}  // namespace
