#pragma once

#include <QElapsedTimer>

// Wall-clock time in seconds. The app reads time only through this, so tests can step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() const = 0;
};

// The system's steady time, less the spans it was paused for: while the window is hidden
// the clock stands, so a pop-in or an advert's wait goes on from where it stood.
class SteadyClock : public Clock {
public:
    SteadyClock() { timer_.start(); }
    double seconds() const override {
        return double((pausedAt_ >= 0 ? pausedAt_ : timer_.nsecsElapsed()) - pausedFor_) / 1e9;
    }
    void pause() {
        if (pausedAt_ < 0) pausedAt_ = timer_.nsecsElapsed();
    }
    void resume() {
        if (pausedAt_ < 0) return;
        pausedFor_ += timer_.nsecsElapsed() - pausedAt_;
        pausedAt_ = -1;
    }

private:
    QElapsedTimer timer_;
    qint64 pausedAt_ = -1;  // -1 while running
    qint64 pausedFor_ = 0;
};
