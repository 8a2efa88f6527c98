#pragma once

#include <QEasingCurve>
#include <functional>

// Moves a numeric property from a start to an end value over seconds of wall-clock time on
// an elastic ease-out curve with Qt's default amplitude and period, or another curve. It sets
// the start value at once and lands exactly on the end value.
class Tween {
public:
    using Setter = std::function<void(double)>;

    Tween(Setter setter, double from, double to, double seconds, double startTime,
          QEasingCurve curve = QEasingCurve::OutElastic);

    // Sets the value for this moment; returns true once the tween has finished.
    bool update(double now);
    void stop() { finished_ = true; }
    bool finished() const { return finished_; }

private:
    Setter setter_;
    double from_;
    double to_;
    double seconds_;
    double startTime_;
    QEasingCurve curve_;
    bool finished_ = false;
};
