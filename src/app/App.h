#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <future>
#include <optional>

#include "AdPlacements.h"
#include "ColoringPage.h"
#include "Cues.h"
#include "PopIns.h"
#include "ProgressStore.h"
#include "ResultScreen.h"
#include "SelectionScreens.h"
#include "Shell.h"
#include "SoundSetting.h"
#include "TitleScreen.h"
#include "layout/Layout.h"
#include "stage/Stage.h"
#include "stage/Timeline.h"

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

// The whole app: every screen built from its layout and hung on the app timeline. It loads
// in two steps, so the intro can play as soon as it and the title are read: the screens
// after the title follow with loadScreens(), while the intro plays.
class App {
public:
    // Loads the intro and the title; throws LayoutError naming the file and element at fault.
    explicit App(const Platform& platform);
    // Loads every other screen (once; later calls do nothing). Throws LayoutError. After
    // readScreensBehind(), waits for that reading if it is not done, and builds on it.
    void loadScreens();
    // Reads the layouts of every other screen on a thread of its own, so the intro plays on
    // undisturbed while they are read; `done` runs on that thread when they are, to ask for
    // loadScreens(), which then only builds the screens on what was read.
    void readScreensBehind(std::function<void()> done);

    // Enters the timeline's first frame; the intro plays from there.
    void start() { timeline_.start(); }

    Stage& stage() { return stage_; }
    Timeline& timeline() { return timeline_; }
    ProgressStore& progress() { return progress_; }
    const SelectionScreens& selection() const { return screens_->selection; }
    const AdPlacements& ads() const { return ads_; }
    const ColoringPage& coloringPage(int picture) const {
        return *screens_->pictures[size_t(picture - 1)].page;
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

    // The layouts of the screens after the title, read and not yet built on: they hold nothing
    // of the app, so they can be read on another thread.
    struct PictureLayouts {
        Layout page;
        Layout result;
        Layout palette;  // the shared palette, copied for this page
    };
    struct ScreenLayouts {
        Layout pilih1;
        Layout pilih2;
        Layout celebration;
        Layout message;
        std::vector<PictureLayouts> pictures;
    };
    static ScreenLayouts readScreenLayouts(const QString& assetDirectory);

    // The screens after the title.
    struct Screens {
        Screens(Layout pilih1, Layout pilih2, Layout celebration, Layout message,
                const Shell& shell, const ProgressStore& progress, AdPlacements& ads);

        Layout pilih1;
        Layout pilih2;
        // The interludes' trees, read as they are entered and let go as they end: every page
        // leads to one, and held all the while they were the largest trees in memory.
        std::optional<Layout> loading1;
        std::optional<Layout> loading2;
        // The frog, on whichever result screen is on show, with its tree: read while a page
        // (whose result is made ready) or a result is shown and let go on the other screens,
        // which have no use for it.
        struct Frog {
            static Frog of(Layout celebration);
            Layout layout;
            Clip& kodok;
        };
        std::optional<Frog> frog;
        // The try-again message, on whichever page is on show: it shows on one page at a
        // time, and a copy for each page held twelve times its tree.
        Layout message;
        SelectionScreens selection;
        std::vector<Picture> pictures;
    };

    void buildPictures(std::vector<PictureLayouts> layouts);
    void hangBannerClips();
    void buildTimeline();
    void hangScreens();
    void planScreensAhead();
    void letGoOfIntro();
    // The frog, read again if it was let go.
    Clip& frog();
    void letGoOfFrog();
    void hangInterlude(int first, int last, const QString& name, std::optional<Layout>& tree);

    Timeline timeline_;
    Stage stage_;
    Cues cues_;
    SoundSetting soundSetting_;
    PopIns popIns_;
    Shell shell_;
    QString assetDirectory_;
    std::optional<Layout> intro_;  // played once, then let go: nothing leads back to it
    Layout awal_;
    ProgressStore progress_;
    AdPlacements ads_;
    TitleScreen title_;
    std::unique_ptr<Screens> screens_;
    // What a tap on each screen leads to, most likely first (see Stage::setScreensAhead); last,
    // the interlude it may lead to, whose tree is read ahead when its turn comes.
    struct Ahead {
        std::vector<Clip*> built;
        int interlude = 0;  // its first frame; none
        // A page makes the frog ready for its result, a result shows it; the rest let it go.
        enum class FrogUse { LetGo, MadeReady, Shown } frogUse = FrogUse::LetGo;
    };
    QHash<const Clip*, Ahead> screensAhead_;
    std::future<ScreenLayouts> reading_;  // last: a reading still under way is waited for first
};
