#include "window/AnimationTimer.h"

#include <QLabel>
#include <QTimer>

namespace window {

AnimationTimer::AnimationTimer(QObject* owner, QLabel* speedLabel, std::function<void(Tick)> tick)
    : timer_(new QTimer(owner)), speedLabel_(speedLabel), tick_(std::move(tick)) {
    timer_->setObjectName(QStringLiteral("timerAnimation"));
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tick_(Tick::Due); });
}

int AnimationTimer::periodFor(int tenths) {
    // A period of 0 would tick as fast as the loop turns; a short one keeps the window alive.
    return tenths > 0 ? tenths * 100 : 10;
}

void AnimationTimer::start(int tenths, bool measured) {
    ticks_ = 0;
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

void AnimationTimer::count() {
    if (ticks_ == 0) clock_.start();
    ++ticks_;
    const qint64 elapsed = clock_.elapsed();
    // A figure over a second or more of ticks: steady enough to read.
    if (elapsed < 1000) return;
    stepsPerSecond_ = (ticks_ - 1) * 1000.0 / static_cast<double>(elapsed);
    speedLabel_->setText(speedText());
    clock_.start();
    ticks_ = 1;
}

QString AnimationTimer::speedText() const {
    if (!isActive() || !measured_) return QString();
    if (stepsPerSecond_ <= 0) return QStringLiteral("… steps/s");
    return QString::asprintf("%.1f steps/s", stepsPerSecond_);
}

}  // namespace window
