/*
 * Runs one picture's coloring round. enter() resets the page and attaches the tap handlers, and
 * taps drive the rest: a swatch tap leaves a shade number and a colour in the palette, a region
 * tap turns them into a flag and a tint, and the OK button adds up the flags to choose between the
 * result screen and the try-again message. The hint reads the same flags, to pass over regions
 * already right.
 */
#include "ColoringPage.h"

#include "AdPlacements.h"
#include "AppFrames.h"
#include "Shell.h"
#include "layout/Layout.h"
#include "log/Log.h"

namespace {
constexpr int kMessageFirstFrame = 2;
}

ColoringPage::ColoringPage(const Shell& shell, const PictureCatalogue::Entry& entry,
                           const Layouts& layouts, AdPlacements& ads)
    : shell_(shell),
      entry_(entry),
      ads_(ads),
      hint_(shell.stage),
      palette_(shell, entry.picture, layouts.palette, [this] { showWhere(); }),
      screen_(layouts.page.root()),
      btnok_(layouts.page.get<Clip>(QStringLiteral("btnok_%1").arg(entry.picture))),
      btnkembalipc_(layouts.page.get<Clip>(QStringLiteral("btnkembalipc_%1").arg(entry.picture))),
      pesansalah_(layouts.message.get<Clip>(QStringLiteral("pesansalah"))),
      txtHasil_(layouts.page.get<TextField>(QStringLiteral("txt_hasil"))) {
    for (int region = 1; region <= entry.regionCount; ++region)
        regions_.push_back(&layouts.page.get<Clip>(QStringLiteral("a%1").arg(region)));
    // From the start: the page's first frame is made ready before it is first entered.
    standAsEntered();
}

void ColoringPage::standAsEntered() {
    palette_.hideHolder();
    pesansalah_.setVisible(false);
    palette_.matikanpilihwarna();
}

// enter() adds and kebtnok() removes a region's handler under this key, so both must build it
// alike: region 3 of picture 7 gives "kea3_7".
QString ColoringPage::regionHandlerKey(int region) const {
    return QStringLiteral("kea%1_%2").arg(region).arg(entry_.picture);
}

void ColoringPage::enter() {
    shell_.timeline.stop();
    if (pesansalah_.parent() != &screen_) pesansalah_.moveTo(screen_);
    standAsEntered();
    // Fills the list attachKewarnai() walks, so it has to come first.
    palette_.buildArraywarna();
    palette_.clearCurrentColor();
    // On a swatch tap keklik() leads to showWhere(), which reads the colour kewarnai() samples, so
    // kewarnai() needs to run first.
    palette_.attachKewarnai();
    palette_.attachShadeHandlers();
    for (int region = 1; region <= entry_.regionCount; ++region) {
        Clip* clip = regions_[size_t(region - 1)];
        clip->addTapHandler(regionHandlerKey(region),
                            [this, region, clip](const TapEvent&) { kea(region, *clip); });
        flags_[size_t(region - 1)] = 0;
        // A region whose flag starts again from 0 shows no colour either: a picture left all
        // right and opened again would look right and be judged wrong.
        clip->setTint(std::nullopt);
    }
    ads_.pageEntered(entry_.picture);
    btnok_.addTapHandler(QStringLiteral("kebtnok_%1").arg(entry_.picture),
                         [this](const TapEvent&) { kebtnok(); });
    btnkembalipc_.addTapHandler(QStringLiteral("kebtnkembalipc_%1").arg(entry_.picture),
                                [this](const TapEvent&) { kebtnkembalipc(); });
    palette_.attachPencilHandlers();
}

// The last tap decides: region 3 of picture 2 expects shade 6, so a tap with 6 sets its flag to 1
// and a later one with 13 sets it back to 0.
void ColoringPage::kea(int region, DisplayObject& tapped) {
    // The check looks at the shade number only; the tint shows the sampled colour only.
    flags_[size_t(region - 1)] = palette_.indeksKlik() == entry_.expectedShade(region) ? 1 : 0;
    shell_.cues.suaratringmagic();
    tapped.setTint(QColor::fromRgb(tintOf(palette_.currentColor())));
    if (flag(region) == 1) hint_.found(*regions_[size_t(region - 1)]);
}

// In picture 2, shade 37 belongs to regions 1, 2 and 6; with region 1 already right, 2 and 6 are
// shown. Until a swatch is tapped the shade is 0, which no region expects, so the list is empty.
void ColoringPage::showWhere() {
    const int shade = palette_.indeksKlik();
    std::vector<DisplayObject*> where;
    for (int region = 1; region <= entry_.regionCount; ++region)
        if (entry_.expectedShade(region) == shade && flag(region) == 0)
            where.push_back(regions_[size_t(region - 1)]);
    // In the colour a tap there paints now: the hint shows what the tap will do.
    hint_.show(std::move(where), QColor::fromRgb(tintOf(palette_.currentColor())));
}

void ColoringPage::kebtnok() {
    // Counted afresh at each check, as a flag can fall back to 0 in between.
    nilaibenar_ = 0;
    for (int region = 1; region <= entry_.regionCount; ++region) nilaibenar_ += flag(region);
    txtHasil_.setText(QString::number(nilaibenar_));
    debugLog(QString::number(nilaibenar_));
    if (nilaibenar_ == entry_.regionCount) {
        hint_.stop();
        for (int region = 1; region <= entry_.regionCount; ++region)
            regions_[size_t(region - 1)]->removeTapHandler(regionHandlerKey(region));
        shell_.move(AppFrames::resultLabel(entry_.picture));
        return;
    }
    shell_.cues.suarasalah();
    ads_.checkFailed(entry_.picture);
    pesansalah_.gotoAndPlay(kMessageFirstFrame);
    pesansalah_.setVisible(true);
}

// Leaves the flags and tints as they are; enter() clears them on the next visit.
void ColoringPage::kebtnkembalipc() {
    ads_.back(entry_.picture);
    hint_.stop();
    shell_.move(PictureCatalogue::label(entry_.backTarget));
}
