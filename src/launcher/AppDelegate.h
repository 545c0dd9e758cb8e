// AppDelegate: Vorlane's application delegate: traces the start and, when the launcher is about
// to end, asks the simulators it started to quit.
#pragma once

#include <QObject>

class QWidget;

namespace vorlane {

class Controller;

class AppDelegate : public QObject {
    Q_OBJECT

public:
    /// Wired to the application's start and `aboutToQuit`.
    AppDelegate(QWidget& window, Controller& mainController);

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

private:
    QWidget& window_;
    Controller& mainController_;
};

}  // namespace vorlane
