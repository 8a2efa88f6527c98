#include "TitleScreen.h"

#include "Shell.h"
#include "layout/Layout.h"

namespace {
constexpr double kStartButtonScale = 1.5;
}

TitleScreen::TitleScreen(const Shell& shell, const Layout& layout,
                         std::function<void()> loadProgress)
    : shell_(shell),
      loadProgress_(std::move(loadProgress)),
      btnMulai_(layout.get<Clip>(QStringLiteral("btn_mulai"))),
      btnKeluar1_(layout.get<Clip>(QStringLiteral("btn_keluar1"))) {}

void TitleScreen::enter() {
    loadProgress_();
    shell_.timeline.stop();
    shell_.popIns.popIn(btnMulai_, kStartButtonScale);
    shell_.cues.suarabalon();
    btnMulai_.addTapHandler(QStringLiteral("kemulai"), [this](const TapEvent&) { kemulai(); });
    btnKeluar1_.addTapHandler(QStringLiteral("kekeluar"), [this](const TapEvent&) { kekeluar(); });
}

void TitleScreen::kemulai() {
    shell_.move(QStringLiteral("pilih1"));
}

void TitleScreen::kekeluar() {
    shell_.stage.quit();
}
