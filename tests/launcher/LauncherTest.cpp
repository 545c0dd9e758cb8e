// The launcher with stand-in programs: starting, bringing forward, starting anew, quitting in
// order, missing programs, a folder with spaces, Help and its alert; the channel's secret; and
// the watch on a started process, which must not follow its process id to another process.
#include "launcher/Controller.h"
#include "launcher/ProcessWatch.h"
#include "FakeDialogs.h"
#include "desktop/SimulatorChannel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// Lets the event loop and the stand-ins run until `done()` or a few seconds have passed.
template <class Done>
bool waitFor(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 8000) return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

std::string lines(const std::filesystem::path& log) { return ScratchFolder::readFile(log); }

int count(const std::string& text, const std::string& word) {
    int found = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++found;
    return found;
}

class Launcher : public testing::Test {
protected:
    Launcher() : suite(folder.path() / "suite with spaces"), subsystems(suite / "subsystems") {
        std::filesystem::create_directories(subsystems);
        install(STAND_IN_SIMULATOR, "Quendra");
        install(STAND_IN_SIMULATOR, "Tolvika");
        install(STAND_IN_BRENNIC, "Brennic");
        traceOf([&] { controller = std::make_unique<vorlane::Controller>(dialogs, QString::fromStdString(suite.string())); });
    }
    ~Launcher() override {
        // Nothing started by a test outlives it, whatever the test did.
        for (const vorlane::ProgramHandle* handle :
             {controller->quendraInstance(), controller->tolvikaInstance(), controller->brennicInstance()})
            if (handle && !handle->isTerminated()) ::kill(static_cast<pid_t>(handle->pid()), SIGKILL);
    }
    void install(const char* program, const char* name) {
        std::filesystem::copy_file(program, subsystems / name, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path log(const char* name) { return subsystems / (std::string(name) + ".log"); }

    ScratchFolder folder;
    std::filesystem::path suite;
    std::filesystem::path subsystems;
    FakeDialogs dialogs;
    std::unique_ptr<vorlane::Controller> controller;
};

TEST_F(Launcher, PathsAreBuiltBesideTheLauncherEvenWithSpaces) {
    EXPECT_EQ(controller->quendraPath().toStdString(), (subsystems / "Quendra").string());
    EXPECT_EQ(controller->brennicPath().toStdString(), (subsystems / "Brennic").string());
    EXPECT_EQ(controller->quendraInstance(), nullptr);
}

TEST_F(Launcher, ASecondClickBringsTheRunningSimulatorForward) {
    controller->clickRunQuendra();
    ASSERT_NE(controller->quendraInstance(), nullptr);
    const qint64 pid = controller->quendraInstance()->pid();
    ASSERT_TRUE(waitFor([&] { return count(lines(log("Quendra")), "start") == 1; }));
    // The stand-in may still be opening its channel: the launcher asks again with each click.
    ASSERT_TRUE(waitFor([&] {
        controller->clickRunQuendra();
        return count(lines(log("Quendra")), "activate") >= 1;
    }));
    EXPECT_EQ(controller->quendraInstance()->pid(), pid);
    EXPECT_EQ(count(lines(log("Quendra")), "start"), 1);
    EXPECT_EQ(count(lines(log("Quendra")), "without channel"), 0);
}

TEST_F(Launcher, AfterTheSimulatorEndsTheNextClickStartsANewOne) {
    controller->clickRunTolvika();
    ASSERT_NE(controller->tolvikaInstance(), nullptr);
    const qint64 first = controller->tolvikaInstance()->pid();
    ASSERT_TRUE(waitFor([&] { return count(lines(log("Tolvika")), "start") == 1; }));
    ::kill(static_cast<pid_t>(first), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return controller->tolvikaInstance()->isTerminated(); }));
    controller->clickRunTolvika();
    ASSERT_TRUE(waitFor([&] { return count(lines(log("Tolvika")), "start") == 2; }));
    EXPECT_NE(controller->tolvikaInstance()->pid(), first);
}

// A simulator killed outright removes nothing itself: its channel must leave nothing behind in
// the temporary folder, where a socket file would stay for ever.
TEST_F(Launcher, ASimulatorKilledOutrightLeavesNoSocketBehind) {
    const std::filesystem::path temporary = folder.path() / "tmp";
    std::filesystem::create_directory(temporary);
    const std::optional<std::string> previous = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("TMPDIR", temporary.c_str(), 1);
    controller->clickRunQuendra();
    ASSERT_NE(controller->quendraInstance(), nullptr);
    ASSERT_TRUE(waitFor([&] { return count(lines(log("Quendra")), "start") == 1; }));
    EXPECT_EQ(count(lines(log("Quendra")), "without channel"), 0);
    ::kill(static_cast<pid_t>(controller->quendraInstance()->pid()), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return controller->quendraInstance()->isTerminated(); }));
    if (previous)
        ::setenv("TMPDIR", previous->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << std::filesystem::directory_iterator(temporary)->path();
}

TEST_F(Launcher, QuittingAsksOnlyTheRunningSimulatorsOnce) {
    controller->clickRunTolvika();
    ASSERT_TRUE(waitFor([&] { return count(lines(log("Tolvika")), "start") == 1; }));
    std::string trace;
    ASSERT_TRUE(waitFor([&] {
        trace += traceOf([&] { controller->terminateProcess(); });
        return count(lines(log("Tolvika")), "quit") == 1 || controller->tolvikaInstance()->isTerminated();
    }));
    ASSERT_TRUE(waitFor([&] { return controller->tolvikaInstance()->isTerminated(); }));
    EXPECT_EQ(count(lines(log("Tolvika")), "quit"), 1);
    EXPECT_FALSE(std::filesystem::exists(log("Quendra")));
    EXPECT_FALSE(std::filesystem::exists(log("Brennic")));
    EXPECT_EQ(trace.rfind("Yendo a terminar\n", 0), 0u);
    // Once it has ended, nothing more is sent.
    EXPECT_EQ(traceOf([&] { controller->terminateProcess(); }), "Yendo a terminar\n");
    EXPECT_EQ(count(lines(log("Tolvika")), "quit"), 1);
}

TEST_F(Launcher, AMissingProgramLeavesTheHandleEmptyUntilItIsThere) {
    std::filesystem::remove(subsystems / "Brennic");
    controller->clickRunBrennic();
    EXPECT_EQ(controller->brennicInstance(), nullptr);
    install(STAND_IN_BRENNIC, "Brennic");
    controller->clickRunBrennic();
    ASSERT_NE(controller->brennicInstance(), nullptr);
    ASSERT_TRUE(waitFor([&] { return lines(log("Brennic")).find("start") != std::string::npos; }));
    // Without a channel, the request to quit is a termination signal.
    traceOf([&] { controller->terminateProcess(); });
    ASSERT_TRUE(waitFor([&] { return lines(log("Brennic")).find("terminated") != std::string::npos; }));
}

// Brennic is not part of the suite: without it, its button is greyed out and says why, and it
// comes back once the program is there and the launcher's window is active again.
TEST_F(Launcher, TheBrennicButtonSaysWhenBrennicIsNotThere) {
    auto* button = controller->findChild<QPushButton*>("btnBrennic");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    std::filesystem::remove(subsystems / "Brennic");
    traceOf([&] { controller = std::make_unique<vorlane::Controller>(dialogs, QString::fromStdString(suite.string())); });
    button = controller->findChild<QPushButton*>("btnBrennic");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_NE(button->toolTip().indexOf("not installed"), -1) << button->toolTip().toStdString();
    EXPECT_NE(button->toolTip().indexOf(controller->brennicPath()), -1) << button->toolTip().toStdString();

    install(STAND_IN_BRENNIC, "Brennic");
    QEvent activated(QEvent::ActivationChange);
    QCoreApplication::sendEvent(controller.get(), &activated);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->toolTip().isEmpty()) << button->toolTip().toStdString();
}

TEST_F(Launcher, HelpOpensTheManualBesideTheLauncherOrSaysWhyNot) {
    const std::string manual = (suite / "vorlane_manual.pdf").string();
    for (const bool opens : {true, false}) {
        dialogs.desktopOpens = opens;
        dialogs.asked.clear();
        testing::internal::CaptureStderr();
        controller->clickHelp();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), opens ? "Lo logro\n" : "No lo logro\n");
        EXPECT_EQ(dialogs.opened.back().toStdString(), manual);
        ASSERT_EQ(dialogs.asked.size(), opens ? 0u : 1u);
        if (opens) continue;
        EXPECT_EQ(dialogs.asked.front().parent, controller.get());
        EXPECT_TRUE(dialogs.asked.front().question.details.contains(QString::fromStdString(manual)));
        EXPECT_EQ(dialogs.asked.front().question.buttons, (QStringList{"Open folder", "Close"}));
    }
}

TEST(SimulatorChannel, ActsOnlyOnRequestsThatCarryTheSecret) {
    const QString name = QStringLiteral("vorlane-test-") + QString::fromLatin1(desktop::newSecret());
    desktop::ChannelServer server(name, "right-secret");
    ASSERT_TRUE(server.isListening());
    int activations = 0;
    int quits = 0;
    QObject::connect(&server, &desktop::ChannelServer::activateRequested, [&] { ++activations; });
    QObject::connect(&server, &desktop::ChannelServer::quitRequested, [&] { ++quits; });

    // The server answers on this thread's event loop, so each request runs on a helper thread.
    auto send = [&](QByteArray secret, const char* request) {
        bool accepted = false;
        QThread* sender = QThread::create([&] { accepted = desktop::sendRequest(name, secret, request, 2000); });
        sender->start();
        waitFor([&] { return sender->isFinished(); });
        delete sender;
        return accepted;
    };
    EXPECT_FALSE(send("wrong-secret", desktop::kQuit));
    EXPECT_FALSE(send("", desktop::kActivate));
    EXPECT_FALSE(send("right-secret", "format-disk"));
    EXPECT_EQ(activations + quits, 0);
    EXPECT_TRUE(send("right-secret", desktop::kActivate));
    EXPECT_TRUE(send("right-secret", desktop::kQuit));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(quits, 1);
}

// The launcher's channel is an abstract socket, which any local user can reach: one who knows
// even the secret is closed on unread.
TEST(SimulatorChannel, AnotherUserIsNotHeardEvenWithTheSecret) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user here";
    const QString name = QStringLiteral("vorlane-test-") + QString::fromLatin1(desktop::newSecret());
    desktop::ChannelServer server(name, "right-secret");
    ASSERT_TRUE(server.isListening());
    int activations = 0;
    QObject::connect(&server, &desktop::ChannelServer::activateRequested, [&] { ++activations; });
    // Qt's abstract address: a NUL, then the name.
    const QByteArray address = '\0' + QFile::encodeName(name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        std::memcpy(to.sun_path, address.constData(), static_cast<std::size_t>(address.size()));
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<std::size_t>(address.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), length) != 0) ::_exit(3);
        const char line[] = "right-secret activate\n";
        if (::write(fd, line, sizeof line - 1) < 0) ::_exit(4);
        char answer[8] = {};
        ::_exit(::read(fd, answer, sizeof answer) <= 0 ? 0 : 1);  // closed without an answer
    }
    int status = -1;
    ASSERT_TRUE(waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(activations, 0);
}

// What a watch did wrong, one bit each, or why a scenario could not run: a scenario runs in a
// process of its own, which reports it as its exit status.
enum : int {
    kMissedTheRunning = 1,   // a running process counted as ended
    kDidNotSignal = 2,       // a running process did not receive the signal
    kCountedTheEnded = 4,    // an ended process, or a later one under its id, counted as running
    kSaidItSignalled = 8,    // signalling an ended process was reported as done
    kSignalledAnother = 16,  // a later process under the ended one's id received the signal
    kNoNamespaces = 100,     // no user and pid namespaces here
    kNoReuse = 101,          // the kernel would not hand out a chosen id (clone3 with set_tid)
    kScenarioBroke = 102,
};

void expectNoFaults(int outcome) {
    ASSERT_NE(outcome, kScenarioBroke);
    EXPECT_FALSE(outcome & kMissedTheRunning) << "a running process counted as ended";
    EXPECT_FALSE(outcome & kDidNotSignal) << "a running process did not receive the signal";
    EXPECT_FALSE(outcome & kCountedTheEnded) << "an ended process, or a later one under its id, counted as running";
    EXPECT_FALSE(outcome & kSaidItSignalled) << "a signal to an ended process was reported sent";
    EXPECT_FALSE(outcome & kSignalledAnother) << "a later process under the ended one's id was signalled";
}

// Runs `scenario` in a child process and answers its exit status.
template <class Scenario>
int inChildProcess(Scenario scenario) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(scenario());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kScenarioBroke;
    return WEXITSTATUS(status);
}

// Makes pidfd_open fail in this process as it does on a kernel that has none.
bool withoutPidfds() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Watches a child of this process from its start to its end, which leaves it unreaped.
int watchAChildToItsEnd() {
    const pid_t child = ::fork();
    if (child == 0)
        for (;;) ::pause();
    if (child < 0) return kScenarioBroke;
    int outcome = 0;
    const vorlane::ProcessWatch watch(child);
    if (!watch.running()) outcome |= kMissedTheRunning;
    if (!watch.signal(SIGTERM)) outcome |= kDidNotSignal;
    siginfo_t end{};
    if (::waitid(P_PID, static_cast<id_t>(child), &end, WEXITED | WNOWAIT) != 0) return kScenarioBroke;
    if (end.si_status != SIGTERM) outcome |= kDidNotSignal;
    if (watch.running()) outcome |= kCountedTheEnded;
    if (watch.signal(SIGTERM)) outcome |= kSaidItSignalled;
    return outcome;
}

// Runs as the first process of a fresh pid namespace, where it may choose the id of a new
// process: ends a watched process, gives its id to a second one and reports what the watch then
// says and does. It reaps the first process itself, as the system does for a started program.
int reuseAnId() {
    // Held, so that a SIGTERM sent to the second process stays pending where it can be seen.
    sigset_t held;
    ::sigemptyset(&held);
    ::sigaddset(&held, SIGTERM);
    ::sigaddset(&held, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &held, nullptr);

    const pid_t first = ::fork();
    if (first == 0)
        for (;;) ::pause();
    if (first < 0) return kScenarioBroke;
    int outcome = 0;
    const vorlane::ProcessWatch watch(first);
    if (!watch.running()) outcome |= kMissedTheRunning;
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);

    pid_t sameId = first;
    clone_args args{};
    args.exit_signal = SIGCHLD;
    args.set_tid = reinterpret_cast<std::uintptr_t>(&sameId);
    args.set_tid_size = 1;
    const long second = ::syscall(SYS_clone3, &args, sizeof args);
    if (second == 0) {
        sigset_t go;
        ::sigemptyset(&go);
        ::sigaddset(&go, SIGUSR1);
        int signal = 0;
        ::sigwait(&go, &signal);
        sigset_t pending;
        ::sigpending(&pending);
        ::_exit(::sigismember(&pending, SIGTERM) ? 1 : 0);
    }
    if (second != first) return kNoReuse;
    if (watch.running()) outcome |= kCountedTheEnded;
    if (watch.signal(SIGTERM)) outcome |= kSaidItSignalled;
    // SIGUSR1 comes after anything the watch sent, so the second process sees that first.
    ::kill(static_cast<pid_t>(second), SIGUSR1);
    int status = 0;
    if (::waitpid(static_cast<pid_t>(second), &status, 0) != second || !WIFEXITED(status)) return kScenarioBroke;
    if (WEXITSTATUS(status) != 0) outcome |= kSignalledAnother;
    return outcome;
}

TEST(ProcessWatch, FollowsItsProcessToItsEndWithOrWithoutPidfds) {
    for (const bool byIdAlone : {false, true}) {
        SCOPED_TRACE(byIdAlone ? "by id alone" : "through a pidfd");
        expectNoFaults(inChildProcess([&]() -> int {
            if (byIdAlone && !withoutPidfds()) return kScenarioBroke;
            return watchAChildToItsEnd();
        }));
    }
}

TEST(ProcessWatch, AProcessThatEndedIsNotMistakenForTheNextOneUnderItsId) {
    const int outcome = inChildProcess([]() -> int {
        // Only a process with a single thread may enter a new user namespace; this copy has one.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) return kNoNamespaces;
        return inChildProcess(reuseAnId);
    });
    if (outcome == kNoNamespaces) GTEST_SKIP() << "no user and pid namespaces to reuse a process id in";
    if (outcome == kNoReuse) GTEST_SKIP() << "the kernel cannot give a new process a chosen id";
    expectNoFaults(outcome);
}

}  // namespace
