// The animation's timer: its period, the tick at once, and what the speed label shows.
#include "window/AnimationTimer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

namespace {

TEST(AnimationTimer, PeriodIsTenthsOfASecondAndNeverZero) {
    struct Case { int tenths, milliseconds; };
    for (const Case c : {Case{1, 100}, Case{5, 500}, Case{20, 2000}, Case{0, 10}}) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(window::AnimationTimer::periodFor(c.tenths), c.milliseconds);
    }
}

TEST(AnimationTimer, StartTicksAtOnceAndStopEndsTheTicksAndTheSpeed) {
    QObject owner;
    QLabel speed;
    using Tick = window::AnimationTimer::Tick;
    int ticks = 0;
    Tick last = Tick::Due;
    window::AnimationTimer animation(&owner, &speed, [&](Tick tick) {
        ++ticks;
        last = tick;
    });
    auto* timer = owner.findChild<QTimer*>(QStringLiteral("timerAnimation"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(animation.isActive());

    animation.start(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(last, Tick::AtOnce);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_EQ(speed.text(), "… steps/s");  // no second of ticks measured yet
    QMetaObject::invokeMethod(timer, "timeout");  // the period passed
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(last, Tick::Due);

    animation.stop();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(speed.text(), "");
    EXPECT_EQ(animation.speedText(), "");
    animation.start(20);  // a restart takes the new period
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(last, Tick::AtOnce);

    // Ticks with nothing to step measure no speed, however long they run.
    animation.start(1, false);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(speed.text(), "");
    for (int i = 0; i < 3; ++i) animation.count();
    EXPECT_EQ(animation.speedText(), "");
}

}  // namespace
