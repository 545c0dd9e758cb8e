// The window layout, the fixture and the helpers the window tests share.
#pragma once

#include "FakeDialogs.h"
#include "TestSupport.h"
#include "window/SimulatorController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>
#include <QString>

#include <filesystem>

namespace testing_support {

/// A path as Qt takes it.
inline QString qPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

/// Shows the control window and, beside it, a small lattice window laid out at once, as the
/// window tests expect before their first click.
inline void showTestWindows(window::SimulatorController& controller) {
    controller.show();
    controller.latticeWindow()->show();
    controller.latticeWindow()->resize(200, 160);
    controller.latticeWindow()->layout()->activate();
}

/// A simulator window shown as above, with fake dialogs, and its controls reached by name.
template <class Controller>
class WindowTest : public testing::Test {
protected:
    WindowTest() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        traceOf([&] { showTestWindows(controller); });
    }
    template <class T = QWidget>
    T* control(const char* name) {
        T* found = controller.template findChild<T*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    void click(const char* name) { traceOf([&] { control<QAbstractButton>(name)->click(); }); }
    QString text(const char* name) { return control<QLineEdit>(name)->text(); }
    void type(const char* name, const QString& value) { control<QLineEdit>(name)->setText(value); }

    FakeDialogs dialogs;
    Controller controller;
};

}  // namespace testing_support
