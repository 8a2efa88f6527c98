#include "AdPlacements.h"

#include "AdSettings.h"
#include "log/Log.h"

using PictureCatalogue::AdSlot;

namespace {
constexpr QSize kBannerSize(320, 50);
}

void AdPlacements::bannerShowingClipEntered() {
    AdService& service = service_.obtain();
    service.initialize(QString::fromLatin1(AdSettings::kAppId));
    const AdRequestParameters record = childSafe();
    if (service.isSupported())
        service.showBanner(QString::fromLatin1(AdSettings::kBannerUnitId), kBannerSize,
                           BannerPosition::TopCenter, record);
}

void AdPlacements::bannerHidingClipEntered() {
    AdService& service = service_.obtain();
    service.initialize(QString::fromLatin1(AdSettings::kAppId));
    // A second initialisation with a fresh record, as the app has always made it; nothing
    // relies on it, but like every record the app hands the service, it asks for child-
    // directed, non-personalized treatment before it goes out.
    service.initialize(childSafe());
    if (service.isSupported()) service.hideBanner();
}

void AdPlacements::selectionEntered(int screen) {
    setUp(screen == 1 ? slot1a_ : slot2a_);
}

void AdPlacements::pageEntered(int picture) {
    if (PictureCatalogue::entry(picture).wrongCheckPeriod > 0)
        hitungiklanklik_[size_t(picture - 1)] = 0;
}

void AdPlacements::checkFailed(int picture) {
    const PictureCatalogue::Entry& entry = PictureCatalogue::entry(picture);
    if (entry.wrongCheckPeriod == 0) return;
    int& counter = hitungiklanklik_[size_t(picture - 1)];
    if (++counter < entry.wrongCheckPeriod) return;
    munculiklan(slot(entry.checkFailedSlot));
    counter = 0;  // whether or not an interstitial was shown
}

void AdPlacements::back(int picture) {
    const AdSlot which = PictureCatalogue::entry(picture).backSlot;
    if (which != AdSlot::None) munculiklan(slot(which));
}

void AdPlacements::next(int picture) {
    munculiklan(slot(PictureCatalogue::entry(picture).nextSlot));
}

AdPlacements::Slot& AdPlacements::slot(AdSlot which) {
    return which == AdSlot::Slot2a ? slot2a_ : slot1a_;
}

void AdPlacements::setUp(Slot& slot) {
    AdService& service = service_.obtain();
    service.initialize(QString::fromLatin1(AdSettings::kAppId));
    slot.handle = &service;
    slot.record = childSafe();
    intersitial(slot);
}

void AdPlacements::intersitial(Slot& slot) {
    if (!slot.handle->isSupported()) return;
    slot.handle->prepareInterstitial(QString::fromLatin1(AdSettings::kInterstitialUnitId));
    const QString key = QStringLiteral("onAdReceived") + slot.name;
    const auto onAdReceived = [](const QString& type, const QString& data) {
        debugLog(type + QLatin1Char(' ') + data);
    };
    slot.handle->addNotificationHandler(AdNotification::BannerFailedToReceive, key, onAdReceived);
    slot.handle->addNotificationHandler(AdNotification::BannerReceived, key, onAdReceived);
    // The slot's record goes where the unit ID went: the request carries both flags.
    slot.handle->prepareInterstitial(slot.record);
}

void AdPlacements::munculiklan(const Slot& slot) {
    // Asked even where ads are unsupported: the service answers there too.
    if (slot.handle && slot.handle->isInterstitialReady()) slot.handle->showInterstitial();
}
