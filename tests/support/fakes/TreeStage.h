#pragma once

#include <QString>
#include <optional>

#include "ManualClock.h"
#include "layout/Layout.h"
#include "stage/Stage.h"
#include "stage/Timeline.h"

// A stage showing one layout of tests/data on a one-frame timeline, stepped by a manual
// clock: the runtime without the app. Built afresh by each test's init().
struct TreeStage {
    std::optional<Layout> layout;
    ManualClock clock;
    std::optional<Timeline> timeline;
    std::optional<Stage> stage;

    void load(const QString& file) {
        stage.reset();
        timeline.reset();
        layout.emplace(Layout::load(QStringLiteral(TEST_DATA_DIR "/") + file));
        timeline.emplace(1);
        timeline->addScene(1, 1, layout->root());
        stage.emplace(clock, *timeline);
        timeline->start();
    }
    template <class T>
    T& get(const char* path) {
        return layout->get<T>(QString::fromLatin1(path));
    }
};
