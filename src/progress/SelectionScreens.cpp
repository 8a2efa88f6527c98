#include "SelectionScreens.h"

#include "AdPlacements.h"
#include "AppFrames.h"
#include "Layout.h"
#include "ProgressStore.h"
#include "Shell.h"

namespace {

constexpr int kCompletedMarkFrame = 2;

}  // namespace

SelectionScreens::SelectionScreens(const Shell& shell, const ProgressStore& progress,
                                   AdPlacements& ads, const Layout& pilih1, const Layout& pilih2)
    : shell_(shell),
      progress_(progress),
      ads_(ads),
      screen1_{1, {}, &pilih1.get<Clip>(QStringLiteral("btn_kembaliawal1"))},
      screen2_{7, {}, &pilih2.get<Clip>(QStringLiteral("btn_kembaliawal2"))},
      btnnextp1_(pilih1.get<Button>(QStringLiteral("btnnextp_1"))),
      btnkembalip2_(pilih2.get<Button>(QStringLiteral("btnkembalip_2"))) {
    for (int i = 0; i < kPerScreen; ++i) {
        screen1_.btnkepc[size_t(i)] = &pilih1.get<Clip>(QStringLiteral("btnkepc_%1").arg(1 + i));
        screen2_.btnkepc[size_t(i)] = &pilih2.get<Clip>(QStringLiteral("btnkepc_%1").arg(7 + i));
        gembok_[size_t(i)] = &pilih2.get<Clip>(QStringLiteral("gembok_%1").arg(7 + i));
    }
}

void SelectionScreens::enterPilih1() {
    showCompletedMarks(screen1_);
    totbintang1_ = 0;
    for (int slot = 1; slot <= kPerScreen; ++slot) totbintang1_ += progress_.indeksp(slot);
    shell_.timeline.stop();
    shell_.cues.suarabalon();
    for (Clip* button : screen1_.btnkepc) shell_.popIns.popIn(*button, 1.0);
    attachPictureHandlers(screen1_);
    btnnextp1_.addTapHandler(QStringLiteral("kebtnnextp_1"),
                             [this](const TapEvent&) { shell_.move(QStringLiteral("pilih2")); });
    screen1_.btnKembaliawal->addTapHandler(QStringLiteral("kekembaliawal1"),
                                           [this](const TapEvent&) { kekembaliawal(); });
    ads_.selectionEntered(1);
}

void SelectionScreens::enterPilih2() {
    showCompletedMarks(screen2_);
    for (Clip* padlock : gembok_) shell_.popIns.popIn(*padlock, 1.0);
    // Screen 2 opens only once all six pictures of screen 1 are done; the count is the one
    // screen 1 made on its latest entry.
    if (totbintang1_ == kPerScreen)
        for (Clip* padlock : gembok_) padlock->setVisible(false);
    shell_.timeline.stop();
    shell_.cues.suarabalon();
    for (Clip* button : screen2_.btnkepc) shell_.popIns.popIn(*button, 1.0);
    shell_.popIns.popIn(btnkembalip2_, 1.0);
    attachPictureHandlers(screen2_);
    btnkembalip2_.addTapHandler(QStringLiteral("kebtnkembalip_2"),
                                [this](const TapEvent&) { shell_.move(QStringLiteral("pilih1")); });
    screen2_.btnKembaliawal->addTapHandler(QStringLiteral("kekembaliawal2"),
                                           [this](const TapEvent&) { kekembaliawal(); });
    ads_.selectionEntered(2);
}

void SelectionScreens::showCompletedMarks(const Screen& screen) const {
    for (int i = 0; i < kPerScreen; ++i)
        if (progress_.indeksp(screen.firstPicture + i) == 1)
            screen.btnkepc[size_t(i)]->gotoAndStop(kCompletedMarkFrame);
}

void SelectionScreens::attachPictureHandlers(const Screen& screen) {
    for (int i = 0; i < kPerScreen; ++i) {
        const int picture = screen.firstPicture + i;
        screen.btnkepc[size_t(i)]->addTapHandler(
            QStringLiteral("kebtnkepc_%1").arg(picture),
            [this, picture](const TapEvent&) { kebtnkepc(picture); });
    }
}

void SelectionScreens::kebtnkepc(int picture) {
    shell_.move(AppFrames::pageLabel(picture));
}

void SelectionScreens::kekembaliawal() {
    shell_.cues.stopAllSounds();
    shell_.move(QStringLiteral("awal"));
}
