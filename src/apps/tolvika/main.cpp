// Tolvika: the Life-like simulator.
#include "AppDelegate.h"
#include "UserDialogs.h"
#include "tolvika/Controller.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvika"));
    desktop::QtUserDialogs dialogs;
    tolvika::Controller controller(dialogs, window::currentEnvironment());
    window::AppDelegate delegate(controller);
    controller.show();
    // The lattice window opens beside the controls rather than over them.
    controller.latticeWindow()->move(controller.frameGeometry().topRight() + QPoint(12, 0));
    controller.latticeWindow()->show();
    return application.exec();
}
