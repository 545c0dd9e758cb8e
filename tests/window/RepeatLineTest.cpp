// The line under the counters that says where the run repeats, as the Display section's check
// box turns it on and off.
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

namespace {

using RepeatLine = testing_support::WindowTest<tolvika::Controller>;

TEST_F(RepeatLine, SaysWhereTheRunRepeatsWhileTheBoxIsTicked) {
    auto* line = control<QLabel>("lblRepeats");
    auto* box = control<QCheckBox>("chkBoxRepeats");
    ASSERT_TRUE(line && box);
    EXPECT_FALSE(box->isChecked());
    type("txtSeed", "3");
    click("btnStart");
    click("btnStep");
    EXPECT_FALSE(line->isVisible()) << "hidden while the box is not ticked";

    click("chkBoxRepeats");
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("No repeat up to step 1"));
    click("btnStep");
    click("btnStep");
    EXPECT_EQ(line->text(), QStringLiteral("No repeat up to step 3"));

    // Under B/S every cell dies in the first step, and the empty lattice stands still.
    type("txtBorn", "");
    type("txtSurvivors", "");
    click("btnStart");
    EXPECT_EQ(line->text(), QStringLiteral("No repeat up to step 0"));
    for (int k = 0; k < 3; ++k) click("btnStep");
    EXPECT_EQ(line->text(), QStringLiteral("Repeats from step 1 with period 1"));

    click("chkBoxRepeats");
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

}  // namespace
