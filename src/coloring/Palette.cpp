#include "Palette.h"

#include "Shell.h"
#include "layout/Layout.h"
#include "log/Log.h"

namespace {

// Shades whose taps also go to the debug log, as they always have.
bool logsItsShade(int shade) {
    return shade == 15 || shade == 16;
}

}  // namespace

const std::array<QString, Palette::kPencils>& Palette::colourNames() {
    static const std::array<QString, kPencils> names = {
        QStringLiteral("merah"), QStringLiteral("kuning"), QStringLiteral("hijau"),
        QStringLiteral("biru"),  QStringLiteral("ungu"),   QStringLiteral("hitam")};
    return names;
}

QString Palette::pencilName(int shade) {
    return QStringLiteral("pensil") + colourNames()[size_t(pencilOf(shade) - 1)];
}

QString Palette::swatchName(int shade) {
    return colourNames()[size_t(pencilOf(shade) - 1)] +
           QString::number((shade - 1) % kShadesPerPencil + 1);
}

Palette::Palette(const Shell& shell, int picture, const Layout& layout,
                 std::function<void()> showWhere)
    : shell_(shell),
      picture_(picture),
      tempatwarna_(layout.get<Clip>(QStringLiteral("tempatwarna"))),
      tempatnomor_(layout.get<Clip>(QStringLiteral("tempatnomor"))),
      txtKlik_(layout.get<TextField>(QStringLiteral("txt_klik"))),
      showWhere_(std::move(showWhere)) {
    for (int p = 1; p <= kPencils; ++p) {
        const QString& colour = colourNames()[size_t(p - 1)];
        pencils_[size_t(p - 1)] = &layout.get<Clip>(QStringLiteral("pensil") + colour);
        labels_[size_t(p - 1)] = &layout.get<Clip>(QStringLiteral("sw/nomor_") + colour);
    }
    for (int shade = 1; shade <= kShades; ++shade)
        swatches_[size_t(shade - 1)] = &layout.get<Clip>(QStringLiteral("sw/") + swatchName(shade));
    // The holder shows one face per pencil, and a child goes from pencil to pencil.
    tempatwarna_.keepFrames();
    // A pencil tap tests the pencil's art and brings up the pencil's face and its shade
    // numbers, hidden until then: made while the page waits for the tap, they show at once.
    // The swatches are plain rounded squares, quick to rasterise when shown, and are not
    // held ahead.
    tempatwarna_.setRasterisedAhead();
    for (Clip* pencil : pencils_) pencil->setRasterisedAhead();
    for (Clip* label : labels_) label->setRasterisedAhead();
    // Not one of the page's entry steps: the chosen colour's display asks for nothing the
    // entry resets, and a handler attached once stays for every visit.
    for (Clip* display : {&tempatwarna_, &tempatnomor_})
        display->addTapHandler(QStringLiteral("ketunjuk_%1").arg(picture_),
                               [this](const TapEvent&) { ketunjuk(); });
}

void Palette::hideHolder() {
    tempatwarna_.setVisible(false);
}

void Palette::buildArraywarna() {
    arraywarna_.assign(swatches_.begin(), swatches_.end());
}

void Palette::attachKewarnai() {
    for (Clip* swatch : arraywarna_)
        swatch->addTapHandler(QStringLiteral("kewarnai_%1").arg(picture_),
                              [this, swatch](const TapEvent& tap) { kewarnai(*swatch, tap); });
}

void Palette::attachShadeHandlers() {
    for (int shade = 1; shade <= kShades; ++shade)
        swatches_[size_t(shade - 1)]->addTapHandler(
            QStringLiteral("keklik%1_%2").arg(swatchName(shade)).arg(picture_),
            [this, shade](const TapEvent&) { keklik(shade); });
}

void Palette::attachPencilHandlers() {
    for (int p = 1; p <= kPencils; ++p)
        pencils_[size_t(p - 1)]->addTapHandler(
            QStringLiteral("kepensil%1_%2").arg(colourNames()[size_t(p - 1)]).arg(picture_),
            [this, p](const TapEvent&) { kepensil(p); });
}

void Palette::matikanpilihwarna() {
    for (int p = 1; p <= kPencils; ++p) {
        for (int k = 1; k <= kShadesPerPencil; ++k)
            swatches_[size_t((p - 1) * kShadesPerPencil + k - 1)]->setVisible(false);
        labels_[size_t(p - 1)]->setVisible(false);
    }
}

void Palette::kepensil(int position) {
    matikanpilihwarna();
    for (int k = 1; k <= kShadesPerPencil; ++k)
        swatches_[size_t((position - 1) * kShadesPerPencil + k - 1)]->setVisible(true);
    shell_.cues.suarabalon();
    labels_[size_t(position - 1)]->setVisible(true);
    tempatwarna_.setVisible(true);
    tempatwarna_.gotoAndStop(position);
}

void Palette::kewarnai(DisplayObject& swatch, const TapEvent& tap) {
    shell_.cues.suarabalon();
    currentColor_ = getcolor(swatch, tap.local);
}

void Palette::keklik(int shade) {
    indeksKlik_ = shade;
    txtKlik_.setText(QString::number(shade));
    if (logsItsShade(shade)) debugLog(QString::number(shade));
    showWhere_();
}

void Palette::ketunjuk() {
    showWhere_();
}
