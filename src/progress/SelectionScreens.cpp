/*
 * Prepares the two selection screens whenever one is entered: completed pictures get their mark
 * from the progress store, the buttons pop in and their taps are tied to page moves. The
 * constructor looks the buttons up once, sorted onto the screens by the catalogue's entries. The
 * screens share the count made by enterPilih1, which enterPilih2 compares with the number of
 * buttons to decide on the padlocks. So progress has to be loaded before enterPilih1, and
 * enterPilih1 run before enterPilih2 can open anything.
 */
#include "SelectionScreens.h"

#include "AdPlacements.h"
#include "AppFrames.h"
#include "PictureCatalogue.h"
#include "ProgressStore.h"
#include "Shell.h"
#include "layout/Layout.h"

namespace {

// Clip frames count from 1, so this is the second one.
constexpr int kCompletedMarkFrame = 2;

}  // namespace

SelectionScreens::SelectionScreens(const Shell& shell, const ProgressStore& progress,
                                   AdPlacements& ads, const Layout& pilih1, const Layout& pilih2)
    : shell_(shell),
      progress_(progress),
      ads_(ads),
      screen1_{{}, &pilih1.get<Clip>(QStringLiteral("btn_kembaliawal1"))},
      screen2_{{}, &pilih2.get<Clip>(QStringLiteral("btn_kembaliawal2"))},
      btnnextp1_(pilih1.get<Button>(QStringLiteral("btnnextp_1"))),
      btnkembalip2_(pilih2.get<Button>(QStringLiteral("btnkembalip_2"))) {
    // Buttons are kept as pointers into the two layouts, so those objects have to outlive this
    // one. Catalogue order becomes button order, and with it the order of the pop-ins.
    for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries) {
        const bool first = entry.selectionScreen == 1;
        const Layout& layout = first ? pilih1 : pilih2;
        (first ? screen1_ : screen2_)
            .buttons.push_back(
                {entry.picture,
                 &layout.get<Clip>(QStringLiteral("btnkepc_%1").arg(entry.picture))});
        if (!first)
            gembok_.push_back(&pilih2.get<Clip>(QStringLiteral("gembok_%1").arg(entry.picture)));
    }
}

void SelectionScreens::enterPilih1() {
    showCompletedMarks(screen1_);
    // Summed as the 32-bit values are parsed, wrapping: values changed from outside the app
    // may be anything, and a plain signed sum of them could overflow.
    quint32 sum = 0;
    for (const PictureButton& button : screen1_.buttons)
        sum += quint32(progress_.indeksp(PictureCatalogue::entry(button.picture).progressSlot()));
    // Six pictures with value 1 give 6, the number of buttons enterPilih2 looks for. The field
    // starts at 0 and changes only here, so a picture finished later counts once this screen is
    // entered again.
    totbintang1_ = qint32(sum);
    shell_.timeline.stop();
    shell_.cues.suarabalon();
    for (const PictureButton& button : screen1_.buttons) shell_.popIns.popIn(*button.btnkepc, 1.0);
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
    if (totbintang1_ == int(screen1_.buttons.size()))
        for (Clip* padlock : gembok_) padlock->setVisible(false);
    shell_.timeline.stop();
    shell_.cues.suarabalon();
    for (const PictureButton& button : screen2_.buttons) shell_.popIns.popIn(*button.btnkepc, 1.0);
    shell_.popIns.popIn(btnkembalip2_, 1.0);
    attachPictureHandlers(screen2_);
    btnkembalip2_.addTapHandler(QStringLiteral("kebtnkembalip_2"),
                                [this](const TapEvent&) { shell_.move(QStringLiteral("pilih1")); });
    screen2_.btnKembaliawal->addTapHandler(QStringLiteral("kekembaliawal2"),
                                           [this](const TapEvent&) { kekembaliawal(); });
    ads_.selectionEntered(2);
}

void SelectionScreens::showCompletedMarks(const Screen& screen) const {
    // Only the value 1 earns the mark; the 0 of an empty or unreadable file leaves the clip on the
    // frame it shows.
    for (const PictureButton& button : screen.buttons)
        if (progress_.indeksp(PictureCatalogue::entry(button.picture).progressSlot()) == 1)
            button.btnkepc->gotoAndStop(kCompletedMarkFrame);
}

void SelectionScreens::attachPictureHandlers(const Screen& screen) {
    for (const PictureButton& button : screen.buttons) {
        // The number is copied into the handler, which runs after this loop's variables are gone.
        const int picture = button.picture;
        button.btnkepc->addTapHandler(QStringLiteral("kebtnkepc_%1").arg(picture),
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
