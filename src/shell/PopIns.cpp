#include "PopIns.h"

#include "display/DisplayObject.h"
#include "stage/Stage.h"

void PopIns::popIn(DisplayObject& object, double targetScale) {
    Handles& handles = handles_[&object];
    if (handles.x) handles.x->stop();
    if (handles.y) handles.y->stop();
    DisplayObject* target = &object;
    handles.x =
        stage_.animate([target](double s) { target->setScaleX(s); }, 0.0, targetScale, kSeconds);
    // Drawn as one picture while it grows and shrinks: one blit a frame, not one per layer.
    handles.y = stage_.animate(
        [target, targetScale](double s) {
            target->setScaleY(s);
            target->setDrawnAsOne(s != targetScale);
        },
        0.0, targetScale, kSeconds);
}
