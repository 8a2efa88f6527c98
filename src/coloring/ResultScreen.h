#pragma once

#include "PictureCatalogue.h"

class AdPlacements;
class Clip;
class Layout;
class ProgressStore;
struct Shell;

// The celebration after a passed check ("hc_1" .. "hc_12"). Its next button is the one
// place where a picture becomes completed: marked, saved, and back to its selection screen.
class ResultScreen {
public:
    // `celebration` holds the clip `kodok`, which every result screen shows: each takes it
    // over, on top of its own art, when it is entered.
    ResultScreen(const Shell& shell, const PictureCatalogue::Entry& entry, const Layout& layout,
                 const Layout& celebration, ProgressStore& progress, AdPlacements& ads);

    void enter();

private:
    void kebtnnexthc();

    const Shell& shell_;
    const PictureCatalogue::Entry& entry_;
    ProgressStore& progress_;
    AdPlacements& ads_;
    Clip& screen_;
    Clip& kodok_;
    Clip& btnnexthc_;
};
