#pragma once

#include <QSize>
#include <QString>
#include <functional>

class Stage;

// The two flags of an advert request record.
struct AdRequestParameters {
    bool childDirected = false;
    bool nonPersonalized = false;
};

enum class BannerPosition { TopCenter };
enum class AdNotification { BannerReceived, BannerFailedToReceive };
using AdNotificationHandler = std::function<void(const QString& type, const QString& data)>;

// The platform's advertising service: one shared instance, banner and interstitial formats.
// Every call returns at once; nothing here ever waits for the network.
class AdService {
public:
    virtual ~AdService() = default;

    // Puts whatever the service shows (banner, interstitials) over this stage.
    virtual void presentOn(Stage& stage) = 0;

    // The one shared instance.
    virtual AdService& obtain() = 0;
    // Repeated initialisation is accepted.
    virtual void initialize(const QString& appId) = 0;
    virtual void initialize(const AdRequestParameters& parameters) = 0;
    virtual bool isSupported() const = 0;

    virtual void showBanner(const QString& unitId, QSize size, BannerPosition position,
                            const AdRequestParameters& parameters) = 0;
    virtual void hideBanner() = 0;

    // Sets up an interstitial for the unit; the request goes out with the parameters.
    virtual void prepareInterstitial(const QString& unitId) = 0;
    virtual void prepareInterstitial(const AdRequestParameters& parameters) = 0;
    virtual bool isInterstitialReady() = 0;
    // Puts the interstitial over the app and returns at once.
    virtual void showInterstitial() = 0;

    // Registering the same key again for a notification has no effect.
    virtual void addNotificationHandler(AdNotification notification, const QString& key,
                                        AdNotificationHandler handler) = 0;
};
