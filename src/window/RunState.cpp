/*
 * Applies the table row of a run state to the five buttons, whose pointers must all be set before
 * that.
 */
#include "window/RunState.h"

#include <QPushButton>

namespace window {

void RunButtons::show(RunState state) const {
    const RunControls& shown = runControls(state);
    start->setEnabled(shown.start);
    run->setEnabled(shown.run);
    step->setEnabled(shown.step);
    clear->setEnabled(shown.clear);
    pause->setEnabled(shown.pause);
    const QKeySequence key = run->shortcut();
    run->setText(QString::fromLatin1(shown.runCaption));
    run->setShortcut(key);
}

bool RunButtons::contains(const QWidget* widget) const {
    // Null is ruled out first, as it would equal a button pointer not yet set.
    return widget && (widget == start || widget == run || widget == step || widget == clear || widget == pause);
}

}  // namespace window
