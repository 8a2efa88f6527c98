#pragma once

#include <QString>

#include "Cues.h"
#include "PopIns.h"
#include "stage/Stage.h"
#include "stage/Timeline.h"

// What every screen uses: moves on the app timeline, the cues and the pop-ins.
struct Shell {
    Stage& stage;
    Timeline& timeline;
    Cues& cues;
    PopIns& popIns;

    // Always the last step of the handler or action that calls it.
    void move(const QString& label) const { timeline.move(label); }
};
