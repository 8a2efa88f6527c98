#pragma once

#include <QPointF>
#include <optional>

// A small child taps twice, or three times, at one spot without waiting to see what the first
// tap did. When that tap takes the app to another screen, the taps after it land on whatever
// the new screen has at that spot: a picture the child never chose, a region tinted black, a
// result saved before it was seen. The guard tells those echoes from taps of their own.
//
// A press is an echo when it begins less than kSeconds after the release of a tap that moved
// the app to another screen, within kRadius of where that tap was released. An echo's own
// release starts the interval again, about the same spot, so a quick burst of taps acts once;
// but never past kLongest after the moving tap: a child who hammers on is heard from then on,
// however fast the taps come. A press elsewhere, or after a pause, is a tap like any other: a
// child who really wants what came up under the finger gets it a moment later, and anything
// away from the spot takes taps at once, a button still popping in too.
class EchoGuard {
public:
    // Longer than the slowest double tap a young child makes at one spot (half a second between
    // the taps), and shorter than the time a child takes to see a new screen and choose on it.
    static constexpr double kSeconds = 0.6;
    // In design pixels (1280x720): about a fingertip and a half on a phone held sideways, where
    // the second tap of a child's double tap lands; far smaller than the gap between the
    // buttons of one screen.
    static constexpr double kRadius = 120;
    // The most a burst is swallowed for, from the moving tap's release: a double or triple
    // tap is over by then, and a child tapping on and on waits no longer than this to be heard.
    static constexpr double kLongest = 1.0;

    // A tap released at `spot` at `now` took the app to another screen.
    void screenChanged(QPointF spot, double now);
    // Whether a press at `point` at `now` is the echo of such a tap.
    bool isEcho(QPointF point, double now) const;
    // An echo lifted at `now`: the burst goes on.
    void echoReleased(double now) { releasedAt_ = now; }

private:
    std::optional<QPointF> spot_;
    double changedAt_ = 0;
    double releasedAt_ = 0;
};
