// Vorlane: the launcher of the suite.
#include "launcher/AppDelegate.h"
#include "launcher/Controller.h"
#include "desktop/CommandLine.h"
#include "desktop/UserDialogs.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// A termination signal ends the launcher as closing its window does, so the simulators it
// started are asked to quit on the way out.
void quitOnTerminationSignals(QApplication& application) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&application] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        application.quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const desktop::ProgramUsage usage{
        QStringLiteral("Vorlane"), QStringLiteral("vorlane"),
        QStringLiteral("The launcher of the Vorlane suite: starts Quendra (excitable media) and Tolvika\n"
                       "(Life-like automata) from its subsystems folder, brings a running one to the front,\n"
                       "opens the user manual, and asks the simulators it started to quit when it closes."),
        QString()};
    if (const std::optional<int> status = desktop::answerHelpOrVersion(argc, argv, usage)) return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlane"));
    if (const std::optional<int> status = desktop::answer(desktop::readCommandLine(QApplication::arguments(), usage), usage))
        return *status;
    quitOnTerminationSignals(application);
    desktop::QtUserDialogs dialogs;
    vorlane::Controller controller(dialogs, QApplication::applicationDirPath());
    vorlane::AppDelegate delegate(controller, controller);
    controller.show();
    // Closing the window ends the launcher; on the way out it asks its simulators to quit.
    return application.exec();
}
