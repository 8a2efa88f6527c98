#pragma once

#include <QString>

#include "layout/Layout.h"
#include "stage/Clock.h"
#include "stage/Stage.h"
#include "stage/Timeline.h"

// The intro's first frame on a stage of its own, read from a small layout that holds that
// frame and nothing else. The window shows it while the app builds itself behind it, which
// takes several times longer than the picture does.
class FirstScreen {
public:
    // Throws LayoutError.
    explicit FirstScreen(const QString& assetDirectory);

    Stage& stage() { return stage_; }

private:
    SteadyClock clock_;  // nothing on it moves
    Layout layout_;
    Timeline timeline_;
    Stage stage_;
};
