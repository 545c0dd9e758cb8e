// AnimationTimer: the repeating timer that animates a window's lattice, and the steps per second
// it measures while it runs.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

class QLabel;
class QObject;
class QTimer;

namespace window {

class AnimationTimer {
public:
    /// Why a tick comes: the start's tick at once, or a period passed.
    enum class Tick { AtOnce, Due };

    /// A timer named "timerAnimation", a child of `owner` (which owns it), that calls `tick` once
    /// a period while it runs; the measured speed shows in `speedLabel`, and nothing when stopped.
    AnimationTimer(QObject* owner, QLabel* speedLabel, std::function<void(Tick)> tick);

    /// The speed slider's leftmost position: each tick steps for about a screen refresh, as
    /// fast as the lattice goes, and shows only its last step.
    static constexpr int kFastest = 0;

    /// Milliseconds between ticks for the speed slider at `tenths` tenths of a second.
    static int periodFor(int tenths);
    /// The speed field's text for the slider at `tenths`: the tenths, or "Fastest".
    static QString speedName(int tenths);

    /// Starts anew with the period for `tenths` and ticks once at once, so the first step shows
    /// without waiting a period. Without `measured` (nothing to step, no lattice yet) the speed
    /// label stays empty.
    void start(int tenths, bool measured = true);
    /// Stops; no tick follows, not even one already due.
    void stop();
    bool isActive() const;
    /// Whether the animation runs at Fastest (see kFastest).
    bool fastest() const { return isActive() && tenths_ == kFastest; }

    /// Counts one tick of the running animation, which made `steps` steps, towards the measured
    /// speed.
    void count(int steps = 1);
    /// "12.3 steps/s" once a second of ticks is measured, "… steps/s" before; nothing when stopped
    /// or not measured.
    QString speedText() const;

private:
    QTimer* timer_;
    QLabel* speedLabel_;
    std::function<void(Tick)> tick_;
    QElapsedTimer clock_;  // since the first tick counted, or since the last figure
    bool counting_ = false;
    qint64 steps_ = 0;     // made by the ticks counted since then
    int tenths_ = 1;
    double stepsPerSecond_ = 0;
    bool measured_ = false;
};

}  // namespace window
