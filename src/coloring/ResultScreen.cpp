#include "ResultScreen.h"

#include "AdPlacements.h"
#include "ProgressStore.h"
#include "Shell.h"
#include "layout/Layout.h"

namespace {
constexpr int kCelebrationFirstFrame = 2;
}

ResultScreen::ResultScreen(const Shell& shell, const PictureCatalogue::Entry& entry,
                           const Layout& layout, Celebration celebration, ProgressStore& progress,
                           AdPlacements& ads)
    : shell_(shell),
      entry_(entry),
      progress_(progress),
      ads_(ads),
      screen_(layout.root()),
      kodok_(std::move(celebration)),
      btnnexthc_(layout.get<Clip>(QStringLiteral("btnnexthc_%1").arg(entry.picture))) {}

void ResultScreen::enter() {
    shell_.timeline.stop();
    shell_.cues.suaramenang1();
    Clip& kodok = kodok_();
    if (kodok.parent() != &screen_) kodok.moveTo(screen_);
    kodok.gotoAndPlay(kCelebrationFirstFrame);
    shell_.popIns.popIn(btnnexthc_, 1.0);
    btnnexthc_.addTapHandler(QStringLiteral("kebtnnexthc_%1").arg(entry_.picture),
                             [this](const TapEvent&) { kebtnnexthc(); });
}

void ResultScreen::kebtnnexthc() {
    ads_.next(entry_.picture);
    // A failed save is logged by the store; the child still moves on, and the picture shows
    // as completed for the rest of this run.
    progress_.markCompleted(entry_.progressSlot());
    shell_.move(PictureCatalogue::label(entry_.nextTarget));
}
