#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "PictureCatalogue.h"
#include "ShadeSampling.h"

class Clip;
class DisplayObject;
class Layout;
class TextField;
struct Shell;
struct TapEvent;

// The colour-choosing half of one coloring page: six pencils, the swatch panel `sw` with
// their 48 shades, the holder that shows the chosen pencil, and `txt_klik`. A swatch tap
// gives the page two separate things: the shade number, fixed per swatch and checked
// against the answer key, and the colour read from the swatch's own art, used to tint.
class Palette {
public:
    static constexpr int kPencils = 6;
    static constexpr int kShadesPerPencil = 8;
    static constexpr int kShades = kPencils * kShadesPerPencil;
    static_assert(kShades == PictureCatalogue::kHighestShade);

    // Pencil colour names in pencil order; shade k of pencil p is 8 (p - 1) + k.
    static const std::array<QString, kPencils>& colourNames();
    static constexpr int pencilOf(int shade) { return (shade - 1) / kShadesPerPencil + 1; }
    // The pencil clip that opens the shade's swatches ("pensilbiru"), and the swatch itself.
    static QString pencilName(int shade);
    static QString swatchName(int shade);

    // `showWhere` runs after every swatch tap, and at a tap on the chosen colour's blob or
    // number: it shows the child where the chosen shade goes.
    Palette(const Shell& shell, int picture, const Layout& layout, std::function<void()> showWhere);

    // Steps of the page's entry, called in the page's order.
    void hideHolder();
    void buildArraywarna();
    void clearCurrentColor() { currentColor_.reset(); }
    void attachKewarnai();
    void attachShadeHandlers();
    void attachPencilHandlers();
    // Hides every swatch and number label.
    void matikanpilihwarna();

    int indeksKlik() const { return indeksKlik_; }
    const ColorText& currentColor() const { return currentColor_; }

private:
    void kepensil(int position);
    void kewarnai(DisplayObject& swatch, const TapEvent& tap);
    void keklik(int shade);
    void ketunjuk();

    const Shell& shell_;
    int picture_;
    std::array<Clip*, kPencils> pencils_{};
    std::array<Clip*, kShades> swatches_{};
    std::array<Clip*, kPencils> labels_{};
    Clip& tempatwarna_;
    Clip& tempatnomor_;
    TextField& txtKlik_;
    std::function<void()> showWhere_;
    std::vector<Clip*> arraywarna_;
    int indeksKlik_ = 0;
    ColorText currentColor_;
};
