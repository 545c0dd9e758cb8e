// AppDelegate: a simulator's application delegate: told when the program has started and when it
// is about to end, and listening for the launcher that started it.
#pragma once

#include <QObject>

#include <memory>

namespace desktop {
class ChannelServer;
}

namespace window {

class SimulatorController;

/// When the launcher started the program, answers its requests: "activate" brings the control
/// and lattice windows to the front, "quit" closes them, which ends the program in order.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(SimulatorController& window);
    ~AppDelegate() override;

    SimulatorController& window() const { return window_; }

    void applicationDidFinishLaunching() {}
    void applicationWillTerminate() {}

private:
    SimulatorController& window_;
    std::unique_ptr<desktop::ChannelServer> channel_;
};

}  // namespace window
