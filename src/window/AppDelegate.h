// AppDelegate: a simulator's application delegate: told when the program has started and when it
// is about to end, and listening for the launcher that started it and for later starts.
#pragma once

#include <QObject>

#include <memory>

namespace desktop {
class ChannelServer;
}

namespace window {

class SimulatorController;

/// When the launcher started the program, answers its requests: "activate" brings the control
/// and lattice windows to the front, "quit" closes them and ends the program in order.
/// On `instances`, the instance channel this program holds, a later start's file is opened in
/// `window` with the windows brought to the front.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(SimulatorController& window, std::unique_ptr<desktop::ChannelServer> instances = nullptr);
    ~AppDelegate() override;

    SimulatorController& window() const { return window_; }
    /// Whether the launcher asked the program to quit. A request read before the event loop
    /// runs (while the windows come up) cannot end a loop not yet started, so the program's
    /// start asks this before it starts the loop.
    bool quitRequested() const { return quitRequested_; }

    void applicationDidFinishLaunching() {}
    void applicationWillTerminate() {}

private:
    void bringToFront();

    SimulatorController& window_;
    std::unique_ptr<desktop::ChannelServer> channel_;
    std::unique_ptr<desktop::ChannelServer> instances_;
    bool quitRequested_ = false;
};

}  // namespace window
