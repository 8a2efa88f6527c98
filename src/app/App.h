#pragma once

#include <QString>

#include "AdPlacements.h"
#include "ColoringPage.h"
#include "Cues.h"
#include "Layout.h"
#include "PopIns.h"
#include "ProgressStore.h"
#include "ResultScreen.h"
#include "SelectionScreens.h"
#include "Shell.h"
#include "Stage.h"
#include "Timeline.h"
#include "TitleScreen.h"

class AdService;
class Clock;
class Sound;
class Storage;

// The edges of the platform the app runs on: the only things tests replace.
struct Platform {
    Clock& clock;
    Sound& sound;
    const Storage& storage;
    AdService& ads;
    QString assetDirectory;  // holds layouts/ and sounds/
};

// The whole app: every screen built from its layout and hung on the app timeline.
class App {
public:
    // Loads every layout; throws LayoutError naming the file and element at fault.
    explicit App(const Platform& platform);

    // Enters the timeline's first frame; the intro plays from there.
    void start() { timeline_.start(); }

    Stage& stage() { return stage_; }
    Timeline& timeline() { return timeline_; }
    ProgressStore& progress() { return progress_; }
    const SelectionScreens& selection() const { return selection_; }
    const AdPlacements& ads() const { return ads_; }
    const ColoringPage& coloringPage(int picture) const {
        return *pictures_[size_t(picture - 1)].page;
    }

    static QString layoutPath(const QString& assetDirectory, const QString& name);

private:
    // One picture's two screens, built from their layouts.
    struct Picture {
        Layout pageLayout;
        Layout resultLayout;
        std::unique_ptr<ColoringPage> page;
        std::unique_ptr<ResultScreen> result;
    };

    void buildPictures(const QString& assetDirectory);
    void hangBannerClips();
    void buildTimeline();

    Timeline timeline_;
    Stage stage_;
    Cues cues_;
    PopIns popIns_;
    Shell shell_;
    Layout intro_;
    Layout awal_;
    Layout pilih1_;
    Layout pilih2_;
    Layout loading1_;
    Layout loading2_;
    ProgressStore progress_;
    AdPlacements ads_;
    TitleScreen title_;
    SelectionScreens selection_;
    std::vector<Picture> pictures_;
};
