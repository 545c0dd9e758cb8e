// AppDelegate: the simulators' application delegate, told when the program has started and
// when it is about to end.
#pragma once

#include <QObject>

class QWidget;

namespace window {

/// Wired to the application's start and `aboutToQuit`. Keeps a weak reference to the main
/// window; neither notification needs more.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);

    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }

    void applicationDidFinishLaunching() {}
    void applicationWillTerminate() {}

private:
    QWidget* window_ = nullptr;
};

}  // namespace window
