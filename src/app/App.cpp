#include "App.h"

#include <QDir>
#include <QThread>

#include "AppFrames.h"
#include "StartUp.h"

namespace {

// Slot 1's field `txtp_1` goes to index 0, and so on. The array holds addresses inside the title
// layout, so that layout must outlive the store that receives them.
ProgressStore::Mirrors mirrorsOn(const Layout& title) {
    ProgressStore::Mirrors mirrors{};
    for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
        mirrors[size_t(slot - 1)] = &title.get<TextField>(QStringLiteral("txtp_%1").arg(slot));
    return mirrors;
}

}  // namespace

QString App::layoutPath(const QString& assetDirectory, const QString& name) {
    return QDir(assetDirectory).filePath(QStringLiteral("layouts/%1.svg").arg(name));
}

App::App(const Platform& platform)
    : timeline_(AppFrames::kTotal),
      stage_(platform.clock, timeline_),
      cues_(platform.sound),
      soundSetting_(platform.storage, cues_),
      popIns_(stage_),
      shell_{stage_, timeline_, cues_, popIns_},
      assetDirectory_(platform.assetDirectory),
      intro_(Layout::load(layoutPath(assetDirectory_, QStringLiteral("intro")))),
      awal_(Layout::load(layoutPath(assetDirectory_, QStringLiteral("awal")))),
      progress_(platform.storage, mirrorsOn(awal_)),
      ads_(platform.ads),
      title_(shell_, awal_, soundSetting_, [this] { progress_.loadProgress(); }) {
    buildTimeline();
    platform.ads.presentOn(stage_);
}

App::ScreenLayouts App::readScreenLayouts(const QString& assetDirectory) {
    auto load = [&assetDirectory](const QString& name) {
        return Layout::load(layoutPath(assetDirectory, name));
    };
    // The interludes are read here too, so that a fault in them stops the start like any
    // other; their trees are read again each time they are shown.
    for (const char* interlude : {"loading1", "loading2"}) load(interlude);
    ScreenLayouts read{load("pilih1"), load("pilih2"), load("kodok"), load("pesansalah"), {}};
    const Layout paletteArt = load(QStringLiteral("palette"));
    read.pictures.reserve(PictureCatalogue::kPictures);
    // Every page gets a palette of its own, copied from the shared layout: it shows on the
    // page's first frame, which is made ready before the page is entered.
    for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries)
        read.pictures.push_back({load(AppFrames::pageLabel(entry.picture)),
                                 load(AppFrames::resultLabel(entry.picture)), paletteArt.copy()});
    return read;
}

void App::readScreensBehind(std::function<void()> done) {
    if (screens_ || reading_.valid()) return;
    reading_ =
        std::async(std::launch::async, [directory = assetDirectory_, done = std::move(done)] {
            // What it read, or the LayoutError that stopped it, goes to loadScreens() either way.
            struct Done {
                const std::function<void()>& call;
                ~Done() { call(); }
            } whenDone{done};
            // The intro plays meanwhile, and on a single slow core its frames come first.
            QThread::currentThread()->setPriority(QThread::IdlePriority);
            return readScreenLayouts(directory);
        });
}

void App::loadScreens() {
    if (screens_) return;
    ScreenLayouts read = reading_.valid() ? reading_.get() : readScreenLayouts(assetDirectory_);
    screens_ = std::make_unique<Screens>(std::move(read.pilih1), std::move(read.pilih2),
                                         std::move(read.celebration), std::move(read.message),
                                         shell_, progress_, ads_);
    buildPictures(std::move(read.pictures));
    hangBannerClips();
    hangScreens();
    planScreensAhead();
}

App::Screens::Screens(Layout pilih1, Layout pilih2, Layout celebration, Layout message,
                      const Shell& shell, const ProgressStore& progress, AdPlacements& ads)
    : pilih1(std::move(pilih1)),
      pilih2(std::move(pilih2)),
      frog(Frog::of(std::move(celebration))),
      message(std::move(message)),
      selection(shell, progress, ads, this->pilih1, this->pilih2) {}

void App::hangBannerClips() {
    // The banner belongs on the selection screens only: never over a picture or the palette.
    for (const Layout* selection : {&screens_->pilih1, &screens_->pilih2})
        selection->get<Clip>(QStringLiteral("iklan_banner")).setEnterHook([this] {
            ads_.bannerShowingClipEntered();
        });
    // The title and two layouts for each of the twelve pictures make 25 that hide the banner. The
    // intro and the interludes get no hook here.
    std::vector<const Layout*> others = {&awal_};
    for (const Picture& picture : screens_->pictures) {
        others.push_back(&picture.pageLayout);
        others.push_back(&picture.resultLayout);
    }
    for (const Layout* other : others)
        other->get<Clip>(QStringLiteral("iklanjauh")).setEnterHook([this] {
            ads_.bannerHidingClipEntered();
        });
}

void App::buildPictures(std::vector<PictureLayouts> layouts) {
    std::vector<Picture>& pictures = screens_->pictures;
    pictures.reserve(PictureCatalogue::kPictures);
    for (size_t i = 0; i < layouts.size(); ++i) {
        const PictureCatalogue::Entry& entry = PictureCatalogue::kEntries[i];
        PictureLayouts& read = layouts[i];
        Picture& picture = pictures.emplace_back(
            Picture{std::move(read.page), std::move(read.result), nullptr, nullptr});
        // The page's own palette goes on top of the picture, the message on top of both once
        // the page is entered.
        picture.page = std::make_unique<ColoringPage>(
            shell_, entry,
            ColoringPage::Layouts{picture.pageLayout, read.palette, screens_->message}, ads_);
        picture.pageLayout.root().addChild(read.palette.release());
        picture.result = std::make_unique<ResultScreen>(
            shell_, entry, picture.resultLayout, [this]() -> Clip& { return frog(); }, progress_,
            ads_);
    }
}

void App::buildTimeline() {
    using namespace AppFrames;
    Timeline& t = timeline_;
    t.addLabel(QStringLiteral("awal"), kTitle);
    t.addLabel(QStringLiteral("pilih1"), kSelection1);
    t.addLabel(QStringLiteral("pilih2"), kSelection2);
    t.addLabel(QStringLiteral("loading1"), kLoading1);
    t.addLabel(QStringLiteral("loading2"), kLoading2);
    // All labels are placed at construction, before the picture screens exist. Picture 1's page
    // label falls on frame 121 and its result label on frame 126.
    for (int picture = 1; picture <= PictureCatalogue::kPictures; ++picture) {
        t.addLabel(pageLabel(picture), pageFrame(picture));
        t.addLabel(resultLabel(picture), resultFrame(picture));
    }

    t.addScene(1, kIntroLast, intro_->root());
    t.addScene(kTitle, kTitle, awal_.root());

    // The 32 frame actions: these two here, the rest with their screens.
    t.setFrameAction(1, [this] { startUpActions(shell_, [this] { progress_.ensureFiles(); }); });
    t.setFrameAction(kTitle, [this] {
        // Before the title can be left, every screen it leads to is in place; the app loads
        // them while the intro plays, so this waits only where that did not happen.
        loadScreens();
        // The intro goes only once loading has succeeded. On later visits to the title both calls
        // return at once, and only enter() has an effect.
        letGoOfIntro();
        title_.enter();
    });
}

void App::letGoOfIntro() {
    if (!intro_) return;
    // The timeline and the stage must both drop the root before reset() destroys it, or they would
    // be left with a dangling reference.
    timeline_.removeScene(1);
    stage_.letGo(intro_->root());
    intro_.reset();
}

App::Screens::Frog App::Screens::Frog::of(Layout celebration) {
    Clip& kodok = celebration.get<Clip>(QStringLiteral("kodok"));
    return {std::move(celebration), kodok};
}

Clip& App::frog() {
    std::optional<Screens::Frog>& frog = screens_->frog;
    if (!frog)
        frog.emplace(
            Screens::Frog::of(Layout::load(layoutPath(assetDirectory_, QStringLiteral("kodok")))));
    return frog->kodok;
}

void App::letGoOfFrog() {
    std::optional<Screens::Frog>& frog = screens_->frog;
    if (!frog) return;
    // It may stand on the result screen shown last, which is not on show now: it goes home to
    // be let go with its tree. What that screen listed of it as changed is never read, as a
    // screen entered is drawn whole.
    frog->kodok.moveTo(frog->layout.root());
    stage_.letGo(frog->kodok);
    frog.reset();
}

void App::hangScreens() {
    using namespace AppFrames;
    Timeline& t = timeline_;
    Screens& s = *screens_;
    t.addScene(kSelection1, kSelection1, s.pilih1.root());
    t.addScene(kSelection2, kSelection2, s.pilih2.root());
    for (int picture = 1; picture <= PictureCatalogue::kPictures; ++picture) {
        t.addScene(pageFrame(picture), pageFrame(picture),
                   s.pictures[size_t(picture - 1)].pageLayout.root());
        t.addScene(resultFrame(picture), resultFrame(picture),
                   s.pictures[size_t(picture - 1)].resultLayout.root());
    }
    hangInterlude(kLoading1, kLoading1Last, QStringLiteral("loading1"), s.loading1);
    hangInterlude(kLoading2, kLoading2Last, QStringLiteral("loading2"), s.loading2);

    t.setFrameAction(kSelection1, [this] { screens_->selection.enterPilih1(); });
    t.setFrameAction(kSelection2, [this] { screens_->selection.enterPilih2(); });
    for (int number = 1; number <= PictureCatalogue::kPictures; ++number) {
        // The actions below keep this reference, so the list of pictures must not grow or be
        // rebuilt once they are set.
        Picture& picture = s.pictures[size_t(number - 1)];
        t.setFrameAction(pageFrame(number), [&picture] { picture.page->enter(); });
        t.setFrameAction(resultFrame(number), [&picture] { picture.result->enter(); });
    }
    // Pages stop the timeline when entered, so an interlude has to start it again. It then plays
    // to its last frame, whose action moves to the selection screen: `loading1` to `pilih1`,
    // `loading2` to `pilih2`.
    t.setFrameAction(kLoading1, [this] { timeline_.play(); });
    t.setFrameAction(kLoading1Last, [this] { shell_.move(QStringLiteral("pilih1")); });
    t.setFrameAction(kLoading2, [this] { timeline_.play(); });
    t.setFrameAction(kLoading2Last, [this] { shell_.move(QStringLiteral("pilih2")); });
}

void App::planScreensAhead() {
    Screens& s = *screens_;
    auto page = [&s](int picture) { return &s.pictures[size_t(picture - 1)].pageLayout.root(); };
    // The title leads to the first selection screen; a selection screen to its first card's
    // picture, home, its other pictures (which share most of their art with the first) and
    // the other selection screen; a page to its result, the frog dancing on it and the
    // interlude back leads to; a result to the interlude next leads to; an interlude to the
    // selection screen it plays into.
    screensAhead_.insert(&awal_.root(), {{&s.pilih1.root()}});
    for (const int screen : {1, 2}) {
        std::vector<Clip*> ahead;
        for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries)
            if (entry.selectionScreen == screen) ahead.push_back(page(entry.picture));
        ahead.insert(ahead.begin() + 1, &awal_.root());
        ahead.push_back(screen == 1 ? &s.pilih2.root() : &s.pilih1.root());
        screensAhead_.insert(screen == 1 ? &s.pilih1.root() : &s.pilih2.root(), {ahead});
    }
    // The frog joins the result screen as it is entered, so it is made ready on its own.
    for (size_t i = 0; i < s.pictures.size(); ++i) {
        const Picture& picture = s.pictures[i];
        const PictureCatalogue::Entry& entry = PictureCatalogue::kEntries[i];
        const QString back = PictureCatalogue::label(entry.backTarget);
        const QString next = PictureCatalogue::label(entry.nextTarget);
        screensAhead_.insert(
            &picture.pageLayout.root(),
            {{&picture.resultLayout.root()}, timeline_.frameOf(back), Ahead::FrogUse::MadeReady});
        screensAhead_.insert(&picture.resultLayout.root(),
                             {{}, timeline_.frameOf(next), Ahead::FrogUse::Shown});
    }
    // Asked once the screen shown has drawn its first frame, while the app is idle: the time
    // to read a tree for the screens ahead, or to let go of one no screen ahead needs.
    stage_.setScreensAhead([this](const Clip& screen) {
        Ahead ahead = screensAhead_.value(&screen);
        if (ahead.frogUse == Ahead::FrogUse::LetGo) letGoOfFrog();
        // The interludes' trees are read anew for each showing.
        for (const auto& [interlude, into] : {std::pair{&screens_->loading1, &screens_->pilih1},
                                              std::pair{&screens_->loading2, &screens_->pilih2}})
            if (*interlude && &screen == &(*interlude)->root()) return std::vector{&into->root()};
        if (ahead.frogUse == Ahead::FrogUse::MadeReady) ahead.built.push_back(&frog());
        if (ahead.interlude) ahead.built.push_back(timeline_.madeAhead(ahead.interlude));
        return ahead.built;
    });
}

// `tree` is captured by reference in both functions, so it must be a member of `screens_` that
// lives as long as the scene, never a local.
void App::hangInterlude(int first, int last, const QString& name, std::optional<Layout>& tree) {
    timeline_.addMadeScene(
        first, last,
        [this, name, &tree]() -> Clip& {
            // emplace() stores the new layout before its root is returned, so the root stays valid
            // until the second function resets the optional.
            return tree.emplace(Layout::load(layoutPath(assetDirectory_, name))).root();
        },
        [this, &tree] {
            // The stage lets go of the root while it still exists; resetting first would pass it a
            // destroyed clip.
            stage_.letGo(tree->root());
            tree.reset();
        });
}
