/*
 * Remembers where and when a tap changed the screen, and matches later presses against that spot
 * and both time limits.
 */
#include "stage/EchoGuard.h"

#include <QLineF>

void EchoGuard::screenChanged(QPointF spot, double now) {
    spot_ = spot;
    changedAt_ = now;
    releasedAt_ = now;
}

bool EchoGuard::isEcho(QPointF point, double now) const {
    return spot_ && now - releasedAt_ < kSeconds && now - changedAt_ < kLongest &&
           QLineF(*spot_, point).length() < kRadius;
}
