#pragma once

#include <QHash>
#include <memory>

class DisplayObject;
class Stage;
class Tween;

// The springy scale-in of buttons and padlocks: both axes from 0 to the target over three
// seconds of wall-clock time, whatever the frame rate.
class PopIns {
public:
    static constexpr double kSeconds = 3.0;

    explicit PopIns(Stage& stage) : stage_(stage) {}

    // Starts at scale 0 at once. A pop-in still running on the same object (its screen left
    // and entered again within three seconds) gives way to the new one.
    void popIn(DisplayObject& object, double targetScale);

private:
    struct Handles {
        std::shared_ptr<Tween> x;
        std::shared_ptr<Tween> y;
    };
    Stage& stage_;
    QHash<DisplayObject*, Handles> handles_;
};
