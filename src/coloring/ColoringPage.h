#pragma once

#include <array>
#include <vector>

#include "Palette.h"
#include "PictureCatalogue.h"
#include "WhereHint.h"

class AdPlacements;
class Clip;
class Layout;
class TextField;
struct Shell;

// The page on which the child colors one picture ("pc_1" .. "pc_12"): regions tinted with the
// sampled colour and flagged right or wrong by the chosen shade number; OK checks them all.
class ColoringPage {
public:
    // The page's own layout and the shared parts placed on it: the palette (a copy of its own)
    // and the wrong-answer message (one for every page, moved onto the page as it is entered).
    struct Layouts {
        const Layout& page;
        const Layout& palette;
        const Layout& message;
    };

    ColoringPage(const Shell& shell, const PictureCatalogue::Entry& entry, const Layouts& layouts,
                 AdPlacements& ads);

    void enter();

    int flag(int region) const { return flags_[size_t(region - 1)]; }
    int nilaibenar() const { return nilaibenar_; }
    const Palette& palette() const { return palette_; }
    const WhereHint& hint() const { return hint_; }

private:
    // What an entry shows before a tap: no chosen pencil's face, shades or message.
    void standAsEntered();
    void kea(int region, DisplayObject& tapped);
    void kebtnok();
    void kebtnkembalipc();
    // The regions that take the chosen shade and are not right yet, shown for a moment.
    void showWhere();
    QString regionHandlerKey(int region) const;

    const Shell& shell_;
    const PictureCatalogue::Entry& entry_;
    AdPlacements& ads_;
    WhereHint hint_;
    Palette palette_;
    std::vector<Clip*> regions_;
    Clip& screen_;
    Clip& btnok_;
    Clip& btnkembalipc_;
    Clip& pesansalah_;
    TextField& txtHasil_;
    std::array<int, PictureCatalogue::kMostRegions> flags_{};
    int nilaibenar_ = 0;
};
