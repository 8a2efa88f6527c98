#pragma once

#include <cmath>

#include "stage/Clock.h"

// Time that moves only when the test says so. It counts whole units of 1/600,000 s, so
// sixty frame ticks make exactly one second, however many are stepped.
class ManualClock : public Clock {
public:
    static constexpr double kUnitsPerSecond = 600000;

    double seconds() const override { return double(units_) / kUnitsPerSecond; }
    void advance(double seconds) { units_ += std::llround(seconds * kUnitsPerSecond); }

private:
    long long units_ = 0;
};
