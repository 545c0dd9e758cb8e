// Tolvika: the Life-like simulator.
#include "AppDelegate.h"
#include "UserDialogs.h"
#include "tolvika/Controller.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvika"));
    window::AppDelegate delegate;
    window::QtUserDialogs dialogs;
    tolvika::Controller controller(dialogs, window::currentEnvironment());
    delegate.setWindow(&controller);
    controller.show();
    controller.latticeWindow()->show();
    return application.exec();
}
