#include "window/AnimationTimer.h"

#include <QLabel>
#include <QTimer>

#include <utility>

namespace window {

AnimationTimer::AnimationTimer(QObject* owner, QLabel* speedLabel, std::function<void(Tick)> tick)
    : timer_(new QTimer(owner)), speedLabel_(speedLabel), tick_(std::move(tick)) {
    timer_->setObjectName(QStringLiteral("timerAnimation"));
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tick_(Tick::Due); });
}

int AnimationTimer::periodFor(int tenths) {
    // At Fastest a tick lasts about a screen refresh; the timer only lends the run again when a
    // tick ends early. A period of 0 would spin the event loop meanwhile.
    return tenths > 0 ? tenths * 100 : 10;
}

QString AnimationTimer::speedName(int tenths) {
    return tenths == kFastest ? QStringLiteral("Fastest") : QString::number(tenths);
}

void AnimationTimer::start(int tenths, bool measured) {
    tenths_ = tenths;
    counting_ = false;
    steps_ = 0;
    stepsPerSecond_ = 0;
    measured_ = measured;
    timer_->start(periodFor(tenths));
    speedLabel_->setText(speedText());
    tick_(Tick::AtOnce);
}

void AnimationTimer::stop() {
    timer_->stop();
    speedLabel_->setText(QString());
}

bool AnimationTimer::isActive() const { return timer_->isActive(); }

void AnimationTimer::count(int steps) {
    // The clock starts at the first tick shown; the steps of that tick were made before it.
    if (!std::exchange(counting_, true)) {
        clock_.start();
        return;
    }
    steps_ += steps;
    const qint64 elapsed = clock_.elapsed();
    // A figure over a second or more of ticks: steady enough to read.
    if (elapsed < 1000) return;
    stepsPerSecond_ = static_cast<double>(steps_) * 1000.0 / static_cast<double>(elapsed);
    speedLabel_->setText(speedText());
    clock_.start();
    steps_ = 0;
}

QString AnimationTimer::speedText() const {
    if (!isActive() || !measured_) return QString();
    if (stepsPerSecond_ <= 0) return QStringLiteral("… steps/s");
    return QString::asprintf("%.1f steps/s", stepsPerSecond_);
}

}  // namespace window
