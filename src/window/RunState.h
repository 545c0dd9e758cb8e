// RunState: the run states of a session as the run buttons of a window show them.
#pragma once

#include "session/RunState.h"

class QPushButton;
class QWidget;

namespace window {

using session::isAnimating;
using session::RunControls;
using session::runControls;
using session::RunState;

/// The five buttons the table drives: the start button, Run, Step, Clear and Pause.
struct RunButtons {
    QPushButton* start = nullptr;
    QPushButton* run = nullptr;
    QPushButton* step = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* pause = nullptr;

    /// Enables the buttons and captions Run as `state` asks. Run keeps its own key: a new
    /// caption would otherwise make the caption's mnemonic its shortcut.
    void show(RunState state) const;
    /// Whether `widget` is one of the five.
    bool contains(const QWidget* widget) const;
};

}  // namespace window
