#pragma once

#include <functional>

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
    // The clip `kodok`, which every result screen shows: each takes it over, on top of its own
    // art, when it is entered. Asked for then, as it is read only while it may be shown.
    using Celebration = std::function<Clip&()>;

    ResultScreen(const Shell& shell, const PictureCatalogue::Entry& entry, const Layout& layout,
                 Celebration celebration, ProgressStore& progress, AdPlacements& ads);

    void enter();

private:
    void kebtnnexthc();

    const Shell& shell_;
    const PictureCatalogue::Entry& entry_;
    ProgressStore& progress_;
    AdPlacements& ads_;
    Clip& screen_;
    Celebration kodok_;
    Clip& btnnexthc_;
};
