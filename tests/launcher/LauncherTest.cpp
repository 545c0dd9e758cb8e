// The launcher with stand-in programs: starting, bringing forward, starting anew, quitting in
// order, missing programs, a folder with spaces, Help and its alert; and the channel's secret.
#include "launcher/Controller.h"
#include "FakeDialogs.h"
#include "desktop/SimulatorChannel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>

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

}  // namespace
