// RealSlider: a horizontal slider over real values from 0 to 1.
#pragma once

#include <QSignalBlocker>
#include <QSlider>

namespace window {

/// Values are kept in steps of 1/10000, finer than the four decimals the windows show.
class RealSlider : public QSlider {
    Q_OBJECT

public:
    static constexpr int kSteps = 10000;

    explicit RealSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) { setRange(0, kSteps); }

    double doubleValue() const { return static_cast<double>(value()) / kSteps; }
    float floatValue() const { return static_cast<float>(doubleValue()); }
    /// Moves the knob to the nearest step to `value`. Sends no signal: the controller's
    /// density handler answers the user's moves, not its own.
    void setFloatValue(double value) {
        const QSignalBlocker quiet(this);
        setValue(static_cast<int>(value * kSteps + (value >= 0 ? 0.5 : -0.5)));
    }
};

}  // namespace window
