#pragma once

#include <QColor>
#include <memory>
#include <vector>

class DisplayObject;
class Stage;
class Tween;

// "Show me where": for a moment after a shade is chosen, the regions that take it and are not
// right yet shimmer in its colour, so that a child who cannot read their numbers finds them.
// It changes the look alone (no flag, tint or tap), and leaves the page exactly as it was.
class WhereHint {
public:
    // About two seconds: long enough to look round the picture, short enough not to be in the
    // way of the colouring it points to.
    static constexpr double kSeconds = 2.4;

    explicit WhereHint(Stage& stage) : stage_(stage) {}
    ~WhereHint();
    WhereHint(const WhereHint&) = delete;
    WhereHint& operator=(const WhereHint&) = delete;

    // Shows `regions` in `colour`, in place of whatever showed before.
    void show(std::vector<DisplayObject*> regions, QColor colour);
    // The region was found: it shows its own colour from now on.
    void found(DisplayObject& region);
    void stop();
    bool showing(const DisplayObject& region) const;

private:
    void at(double seconds);

    Stage& stage_;
    std::vector<DisplayObject*> regions_;
    QColor colour_;
    std::shared_ptr<Tween> tween_;
};
