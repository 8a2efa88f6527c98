#include "PopIns.h"

#include "DisplayObject.h"
#include "Stage.h"

void PopIns::popIn(DisplayObject& object, double targetScale) {
    Handles& handles = handles_[&object];
    if (handles.x) handles.x->stop();
    if (handles.y) handles.y->stop();
    DisplayObject* target = &object;
    handles.x =
        stage_.animate([target](double s) { target->setScaleX(s); }, 0.0, targetScale, kSeconds);
    handles.y =
        stage_.animate([target](double s) { target->setScaleY(s); }, 0.0, targetScale, kSeconds);
}
