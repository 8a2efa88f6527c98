/*
 * An ad service that shows nothing: each call except presentOn adds one line of text to a shared
 * list, so a test can check both wording and order. The two queries log themselves and then return
 * flags that only the test changes; preparing or showing an interstitial leaves them alone.
 * Handlers are kept by notification and key until notify runs them directly, on the caller's
 * thread.
 */
#pragma once

#include <QStringList>
#include <map>

#include "AdService.h"

// Stands in for the ad network: remembers every call in order ("initialize colorbook-...",
// "showBanner unit 320x50 top-centre cd=1 np=1") and answers as the test sets it.
class RecordingAdService : public AdService {
public:
    bool supported = true;
    bool ready = false;
    // Mutable because the const isSupported logs its call as well.
    mutable QStringList calls;

    static QString flags(const AdRequestParameters& p) {
        return QStringLiteral("cd=%1 np=%2").arg(int(p.childDirected)).arg(int(p.nonPersonalized));
    }
    // Sends a banner notification to the handlers registered for it.
    void notify(AdNotification which, const QString& type, const QString& data) {
        // Handlers run in key order, not in order of registration; with none registered, nothing
        // happens.
        for (const auto& [key, handler] : handlers[which]) handler(type, data);
    }

    void presentOn(Stage&) override {}
    AdService& obtain() override {
        calls << QStringLiteral("obtain");
        // Returning itself keeps calls made through the obtained service in the same list.
        return *this;
    }
    void initialize(const QString& appId) override {
        calls << QStringLiteral("initialize ") + appId;
    }
    void initialize(const AdRequestParameters& p) override {
        calls << QStringLiteral("initialize record ") + flags(p);
    }
    bool isSupported() const override {
        calls << QStringLiteral("supported?");
        return supported;
    }
    void showBanner(const QString& unitId, QSize size, BannerPosition,
                    const AdRequestParameters& p) override {
        calls << QStringLiteral("showBanner %1 %2x%3 top-centre %4")
                     .arg(unitId)
                     .arg(size.width())
                     .arg(size.height())
                     .arg(flags(p));
    }
    void hideBanner() override { calls << QStringLiteral("hideBanner"); }
    void prepareInterstitial(const QString& unitId) override {
        calls << QStringLiteral("prepare ") + unitId;
    }
    void prepareInterstitial(const AdRequestParameters& p) override {
        calls << QStringLiteral("prepare record ") + flags(p);
    }
    bool isInterstitialReady() override {
        calls << QStringLiteral("ready?");
        return ready;
    }
    void showInterstitial() override { calls << QStringLiteral("showInterstitial"); }
    void addNotificationHandler(AdNotification which, const QString& key,
                                AdNotificationHandler handler) override {
        calls << QStringLiteral("listen %1 %2")
                     .arg(which == AdNotification::BannerReceived ? "received" : "failed", key);
        // A second handler under the same key is logged, but emplace keeps the first.
        handlers[which].emplace(key, std::move(handler));
    }

    std::map<AdNotification, std::map<QString, AdNotificationHandler>> handlers;
};
