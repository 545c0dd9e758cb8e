// The animation's timer: its period, the tick at once, and what the speed label shows.
#include "window/AnimationTimer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QThread>
#include <QTimer>

namespace {

TEST(AnimationTimer, PeriodIsTenthsOfASecondAndNeverZero) {
    struct Case { int tenths, milliseconds; const char* name; };
    for (const Case c : {Case{1, 100, "1"}, Case{5, 500, "5"}, Case{20, 2000, "20"}, Case{0, 10, "Fastest"}}) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(window::AnimationTimer::periodFor(c.tenths), c.milliseconds);
        EXPECT_EQ(window::AnimationTimer::speedName(c.tenths), c.name);
    }
}

// At Fastest one tick makes many steps: the speed shown counts the steps, not the pictures.
TEST(AnimationTimer, TheSpeedCountsStepsOfTicksAfterTheFirst) {
    QObject owner;
    QLabel speed;
    window::AnimationTimer animation(&owner, &speed, [](window::AnimationTimer::Tick) {});
    animation.start(window::AnimationTimer::kFastest);
    EXPECT_TRUE(animation.fastest());
    animation.count(1000);  // made before the clock started: not counted
    QThread::msleep(1000);
    animation.count(3000);
    bool number = false;
    const double shown = speed.text().section(QLatin1Char(' '), 0, 0).toDouble(&number);
    ASSERT_TRUE(number) << speed.text().toStdString();
    // Over a second or a little more: at most 3000, and far above the two ticks counted.
    EXPECT_LE(shown, 3000.0);
    EXPECT_GT(shown, 1000.0);
    animation.start(1);
    EXPECT_FALSE(animation.fastest());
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
