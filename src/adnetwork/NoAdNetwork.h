/*
 * Fills in the advertising interface with empty bodies and fixed answers, holding no state, so
 * callers can make the same calls in the same order as on a device with adverts.
 */
#pragma once

#include "AdService.h"

// A device without advertising: reports itself unsupported, shows nothing, never has an
// interstitial ready.
class NoAdNetwork : public AdService {
public:
    void presentOn(Stage&) override {}
    AdService& obtain() override { return *this; }
    void initialize(const QString&) override {}
    void initialize(const AdRequestParameters&) override {}
    bool isSupported() const override { return false; }
    void showBanner(const QString&, QSize, BannerPosition, const AdRequestParameters&) override {}
    void hideBanner() override {}
    void prepareInterstitial(const QString&) override {}
    void prepareInterstitial(const AdRequestParameters&) override {}
    bool isInterstitialReady() override { return false; }
    void showInterstitial() override {}
    // The handler is dropped at once: no banner is ever loaded here, so there is nothing to notify
    // about.
    void addNotificationHandler(AdNotification, const QString&, AdNotificationHandler) override {}
};
