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

namespace quendra {
class Controller;
}
namespace tolvika {
class Controller;
}

namespace testing_support {

/// Where the two windows name their controls apart.
template <class Controller>
struct WindowNames;
template <>
struct WindowNames<quendra::Controller> {
    static constexpr const char* start = "btnRandom";
    static constexpr const char* threeD = "chkboxEnable3D";
    static constexpr const char* step = "txtTimes";
    static constexpr const char* plot = "imageViewPlot";
    static constexpr const char* rule1 = "txtTheta1";
    static constexpr const char* rule2 = "txtTheta2";
};
template <>
struct WindowNames<tolvika::Controller> {
    static constexpr const char* start = "btnStart";
    static constexpr const char* threeD = "chkBoxEnable3D";
    static constexpr const char* step = "txtCounterTimes";
    static constexpr const char* plot = "imgViewPlot";
    static constexpr const char* rule1 = "txtBorn";
    static constexpr const char* rule2 = "txtSurvivors";
};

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
