/*
 * Drives a value through its setter: the start value on construction, then a point on the curve at
 * each update until the time is up.
 */
#include "stage/Tween.h"

Tween::Tween(Setter setter, double from, double to, double seconds, double startTime,
             QEasingCurve curve)
    : setter_(std::move(setter)),
      from_(from),
      to_(to),
      seconds_(seconds),
      startTime_(startTime),
      curve_(std::move(curve)) {
    setter_(from_);
}

bool Tween::update(double now) {
    if (finished_) return true;
    const double elapsed = now - startTime_;
    if (elapsed >= seconds_) {
        setter_(to_);
        finished_ = true;
        return true;
    }
    // A time before the start counts as progress 0.
    const double progress = std::max(0.0, elapsed / seconds_);
    setter_(from_ + (to_ - from_) * curve_.valueForProgress(progress));
    return false;
}
