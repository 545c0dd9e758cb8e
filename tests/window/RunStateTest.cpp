// The run buttons as each run state shows them; the transitions are tested through the windows.
#include "window/RunState.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

using window::RunState;

TEST(RunButtons, ShowEachStateAndRunKeepsItsKeyAcrossCaptions) {
    QPushButton start, run(QStringLiteral("Run")), step, clear, pause;
    // Set once, before the first show, so the loop can tell whether a change of caption loses it.
    run.setShortcut(QKeySequence(Qt::Key_Return));
    const window::RunButtons buttons{&start, &run, &step, &clear, &pause};
    struct Case { RunState state; const char* enabled; const char* caption; };  // start, run, step, clear, pause
    // Ready comes again after Running so that the caption has to change back from "Stop" to "Run".
    const Case cases[] = {
        {RunState::Idle, "S----", "Run"},
        {RunState::Ready, "SRTC-", "Run"},
        {RunState::Running, "-R---", "Stop"},
        {RunState::Ready, "SRTC-", "Run"},
        {RunState::Playing, "---CP", "Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        buttons.show(c.state);
        std::string enabled;
        const char letters[] = "SRTCP";
        const QPushButton* all[] = {&start, &run, &step, &clear, &pause};
        // Letters and buttons share one order, so "-R---" means that only run is enabled.
        for (int i = 0; i < 5; ++i) enabled += all[i]->isEnabled() ? letters[i] : '-';
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(run.text(), c.caption);
        // QAbstractButton::setText replaces the shortcut with the one its text defines, or with
        // none, so show has to put the key back whenever it sets a caption.
        EXPECT_EQ(run.shortcut(), QKeySequence(Qt::Key_Return));
        EXPECT_EQ(window::isAnimating(c.state), c.state == RunState::Running || c.state == RunState::Playing);
    }
}

}  // namespace
