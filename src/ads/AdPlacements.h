#pragma once

#include <array>

#include "AdService.h"
#include "PictureCatalogue.h"

// Every call the app makes to the advertising service, at the screens' ad moments. Each
// returns at once and never changes a screen's course. Every request record asks for
// child-directed treatment and non-personalized ads.
class AdPlacements {
public:
    explicit AdPlacements(AdService& service) : service_(service) {}

    // The banner clips: `iklan_banner` shows the banner, `iklanjauh` hides it, each time
    // its screen is entered.
    void bannerShowingClipEntered();
    void bannerHidingClipEntered();

    void selectionEntered(int screen);
    void pageEntered(int picture);
    void checkFailed(int picture);
    void back(int picture);
    void next(int picture);

    int hitungiklanklik(int picture) const { return hitungiklanklik_[size_t(picture - 1)]; }

private:
    struct Slot {
        QString name;  // "1a" or "2a"
        AdService* handle = nullptr;
        AdRequestParameters record;
    };
    static AdRequestParameters childSafe() { return {true, true}; }
    Slot& slot(PictureCatalogue::AdSlot which);
    void setUp(Slot& slot);
    void intersitial(Slot& slot);
    void munculiklan(const Slot& slot);

    AdService& service_;
    Slot slot1a_{QStringLiteral("1a"), nullptr, {}};
    Slot slot2a_{QStringLiteral("2a"), nullptr, {}};
    std::array<int, PictureCatalogue::kPictures> hitungiklanklik_{};
};
