#pragma once

#include <QElapsedTimer>

// Wall-clock time in seconds. The app reads time only through this, so tests can step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() const = 0;
};

class SteadyClock : public Clock {
public:
    SteadyClock() { timer_.start(); }
    double seconds() const override { return double(timer_.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer timer_;
};
