// The window layout the window tests share.
#pragma once

#include "window/SimulatorController.h"

#include <QLayout>

namespace testing_support {

/// Shows the control window and, beside it, a small lattice window laid out at once, as the
/// window tests expect before their first click.
inline void showTestWindows(window::SimulatorController& controller) {
    controller.show();
    controller.latticeWindow()->show();
    controller.latticeWindow()->resize(200, 160);
    controller.latticeWindow()->layout()->activate();
}

}  // namespace testing_support
