// The programs as built, run as a user runs them: --help and --version without a display,
// refused arguments, a file named at start, and a second start that hands its file to the first.
#include "EventLoopWait.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "desktop/SimulatorChannel.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

using testing_support::qPath;
using testing_support::ScratchFolder;
using testing_support::waitFor;

namespace {

const QString kQuendra = QStringLiteral(QUENDRA_PROGRAM);
const QString kTolvika = QStringLiteral(TOLVIKA_PROGRAM);
const QString kVorlane = QStringLiteral(VORLANE_PROGRAM);
const QString kSweep = QStringLiteral(VORLANE_SWEEP_PROGRAM);
// A window's first trace line, and Tolvika's for a flat random start.
constexpr char kWindowOpened[] = "Funciona el view did load";
constexpr char kStarted[] = "Se va por el normal";

struct Finished {
    int status = -1;  // -1 when it crashed or had to be killed
    QString out;
    QString err;
};

Finished finish(QProcess& process) {
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    Finished finished;
    if (process.exitStatus() == QProcess::NormalExit) finished.status = process.exitCode();
    finished.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    finished.err = QString::fromLocal8Bit(process.readAllStandardError());
    return finished;
}

Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return finish(process);
}

// The simulators on Qt's offscreen platform, with a private runtime folder of the test's own so
// that no program of the user's desktop takes part, and no display in the channel's name.
QProcessEnvironment offscreenIn(const ScratchFolder& runtime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), qPath(runtime.path()));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QString::fromLatin1(desktop::kChannelVariable));
    environment.remove(QString::fromLatin1(desktop::kSecretVariable));
    return environment;
}

TEST(Programs, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) bare.remove(QString::fromLatin1(name));
    struct Case { QString program; const char* name; const char* usage; };
    const Case cases[] = {
        {kQuendra, "Quendra", "Usage: quendra [FILE]\n"},
        {kTolvika, "Tolvika", "Usage: tolvika [FILE]\n"},
        {kVorlane, "Vorlane", "Usage: vorlane\n"},
        {kSweep, "vorlane-sweep", "Usage: vorlane-sweep "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished version = run(c.program, {QStringLiteral("--version")}, bare);
        EXPECT_EQ(version.status, 0) << version.err.toStdString();
        EXPECT_EQ(version.out, QStringLiteral("%1 %2\n").arg(QLatin1String(c.name), QLatin1String(VORLANE_VERSION)));
        const Finished help = run(c.program, {QStringLiteral("--help")}, bare);
        EXPECT_EQ(help.status, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith(QLatin1String(c.usage))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QLatin1String("--version"))) << help.out.toStdString();
    }
}

TEST(Programs, RefusedArgumentsOpenNoWindow) {
    const ScratchFolder runtime;
    struct Case { QString program; QStringList arguments; const char* message; };
    const Case cases[] = {
        {kTolvika, {"--bogus"}, "tolvika: Unknown option 'bogus'.\nTry 'tolvika --help'.\n"},
        {kQuendra, {"a.txt", "b.txt"}, "quendra: one file at a time, not 2\nTry 'quendra --help'.\n"},
        {kVorlane, {"lattice.txt"}, "vorlane: unexpected argument 'lattice.txt'\nTry 'vorlane --help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Finished refused = run(c.program, c.arguments, offscreenIn(runtime));
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(refused.err.endsWith(QLatin1String(c.message))) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains(QLatin1String(kWindowOpened)));
    }
}

// Started as the launcher starts a simulator, so that the test can ask it to quit and then read
// its whole output.
class LauncherStart {
public:
    LauncherStart(const ScratchFolder& runtime, const QStringList& arguments)
        : channel_(qPath(runtime.path() / "launcher.socket")) {
        QProcessEnvironment environment = offscreenIn(runtime);
        environment.insert(QString::fromLatin1(desktop::kChannelVariable), channel_);
        environment.insert(QString::fromLatin1(desktop::kSecretVariable), QStringLiteral("s3cret"));
        process_.setProcessEnvironment(environment);
        process_.start(kTolvika, arguments);
    }
    /// Asks the program to come to the front, once it answers: its windows are up.
    bool activate() {
        return waitFor([&] { return desktop::sendRequest(channel_, "s3cret", desktop::kActivate, 2000); }, 30000);
    }
    Finished quit() {
        const bool asked = waitFor([&] { return desktop::sendRequest(channel_, "s3cret", desktop::kQuit, 2000); }, 30000);
        EXPECT_TRUE(asked) << "the program never answered on the launcher's channel";
        return finish(process_);
    }

private:
    QString channel_;
    QProcess process_;
};

TEST(Programs, AFileNamedAtStartIsOpened) {
    const ScratchFolder runtime;
    const ScratchFolder files;
    LauncherStart tolvika(runtime, {qPath(files.write("glider.rle", "x = 3, y = 3\nbob$2bo$3o!\n"))});
    const Finished finished = tolvika.quit();
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    // The pattern needed a lattice: the window started one for it.
    EXPECT_EQ(finished.out.count(QLatin1String(kStarted)), 1) << finished.out.toStdString();
}

TEST(Programs, ASecondStartHandsItsFileToTheFirst) {
    const ScratchFolder runtime;
    const ScratchFolder files;
    LauncherStart first(runtime, {});
    ASSERT_TRUE(first.activate()) << "the first start never came up";

    // As a desktop starts it for a file.
    const Finished second = run(kTolvika, {qPath(files.write("glider.rle", "x = 3, y = 3\nbob$2bo$3o!\n"))},
                                offscreenIn(runtime));
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_FALSE(second.out.contains(QLatin1String(kWindowOpened))) << "the second start opened a window";

    const Finished firstRun = first.quit();
    EXPECT_EQ(firstRun.status, 0) << firstRun.err.toStdString();
    EXPECT_EQ(firstRun.out.count(QLatin1String(kWindowOpened)), 1);
    EXPECT_EQ(firstRun.out.count(QLatin1String(kStarted)), 1) << firstRun.out.toStdString();
}

}  // namespace
