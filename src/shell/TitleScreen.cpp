/*
 * Runs the title screen's three buttons. The constructor looks them up and sets the speaker's
 * picture from the saved choice; enter then loads progress, halts the timeline and connects the
 * taps, and playback stays here until the start button moves it on.
 */
#include "TitleScreen.h"

#include "Shell.h"
#include "SoundSetting.h"
#include "layout/Layout.h"

namespace {
constexpr double kStartButtonScale = 1.5;
// The speaker's frames.
constexpr int kSoundOnFrame = 1;
constexpr int kSoundOffFrame = 2;
}  // namespace

TitleScreen::TitleScreen(const Shell& shell, const Layout& layout, SoundSetting& sound,
                         std::function<void()> loadProgress)
    : shell_(shell),
      sound_(sound),
      loadProgress_(std::move(loadProgress)),
      btnMulai_(layout.get<Clip>(QStringLiteral("btn_mulai"))),
      btnKeluar1_(layout.get<Clip>(QStringLiteral("btn_keluar1"))),
      btnSuara_(layout.get<Clip>(QStringLiteral("btn_suara"))) {
    showSound();
}

void TitleScreen::enter() {
    loadProgress_();
    shell_.timeline.stop();
    shell_.popIns.popIn(btnMulai_, kStartButtonScale);
    shell_.cues.suarabalon();
    // The handlers capture this object, so it must outlive every tap they can receive.
    btnMulai_.addTapHandler(QStringLiteral("kemulai"), [this](const TapEvent&) { kemulai(); });
    btnKeluar1_.addTapHandler(QStringLiteral("kekeluar"), [this](const TapEvent&) { kekeluar(); });
    btnSuara_.addTapHandler(QStringLiteral("kesuara"), [this](const TapEvent&) { kesuara(); });
}

void TitleScreen::kemulai() {
    shell_.move(QStringLiteral("pilih1"));
}

void TitleScreen::kekeluar() {
    shell_.stage.quit();
}

void TitleScreen::kesuara() {
    // Toggled first, because showSound picks the frame from the setting's current state.
    sound_.toggle();
    showSound();
}

void TitleScreen::showSound() {
    btnSuara_.gotoAndStop(sound_.isOn() ? kSoundOnFrame : kSoundOffFrame);
}
