#pragma once

#include <QRectF>
#include <vector>

#include "AdService.h"
#include "stage/Clock.h"
#include "stage/StageOverlay.h"

// Stands in for a real ad network on the desktop: banners load after a short wait and show as
// a plainly labelled test strip at the top centre; a prepared interstitial is ready after a
// short wait and, shown, covers the screen until its close button or the back key. The app
// runs on underneath; nothing here blocks. With COLORBOOK_LOG_ADS=1 in its environment it
// writes every request, with both of its flags, and every interstitial shown to the debug
// log, so the order of the ad moments can be checked from outside.
class SimulatedAdNetwork : public AdService, public StageOverlay {
public:
    static constexpr double kBannerLoadSeconds = 0.5;
    static constexpr double kInterstitialLoadSeconds = 1.0;
    static constexpr QSize kBannerSize{320, 50};
    // Every screen entry sends a request or two, and a child may play for hours: only the
    // latest are remembered.
    static constexpr size_t kRequestsKept = 100;

    // What went out to the network.
    struct Request {
        QString format;  // "banner", "interstitial" or "initialisation" (with a record)
        QString unitId;
        AdRequestParameters parameters;
    };

    static constexpr const char* kLogVariable = "COLORBOOK_LOG_ADS";

    explicit SimulatedAdNetwork(Clock& clock);

    // The latest kRequestsKept requests, oldest first.
    const std::vector<Request>& requests() const { return requests_; }
    bool isBannerShowing() const { return banner_ == Banner::Shown; }
    bool isInterstitialShowing() const { return interstitialShowing_; }
    static QRectF closeButton();

    void presentOn(Stage& stage) override;
    AdService& obtain() override { return *this; }
    void initialize(const QString&) override {}
    void initialize(const AdRequestParameters& parameters) override {
        record({QStringLiteral("initialisation"), {}, parameters});
    }
    bool isSupported() const override { return true; }
    void showBanner(const QString& unitId, QSize size, BannerPosition position,
                    const AdRequestParameters& parameters) override;
    void hideBanner() override;
    void prepareInterstitial(const QString& unitId) override;
    void prepareInterstitial(const AdRequestParameters& parameters) override;
    bool isInterstitialReady() override { return interstitialReady_; }
    void showInterstitial() override;
    void addNotificationHandler(AdNotification notification, const QString& key,
                                AdNotificationHandler handler) override;

    void draw(QPainter& painter) const override;
    QRectF bounds() const override;
    bool hidesScreen() const override { return interstitialShowing_; }
    bool capturesInput() const override { return interstitialShowing_; }
    void press(QPointF point) override { pressedClose_ = closeButton().contains(point); }
    void release(QPointF point) override;
    bool keyDown(KeyEvent& event) override;
    bool update(double now) override;
    quint64 revision() const override { return revision_; }

private:
    enum class Banner { Hidden, Loading, Shown };
    struct Handler {
        AdNotification notification;
        QString key;
        AdNotificationHandler handler;
    };
    void record(Request request);
    void notify(AdNotification notification, const QString& type, const QString& data);
    void closeInterstitial();

    Clock& clock_;
    const bool logs_;
    std::vector<Request> requests_;
    std::vector<Handler> handlers_;
    Banner banner_ = Banner::Hidden;
    double bannerDue_ = 0;
    QString interstitialUnit_;
    bool interstitialLoading_ = false;
    double interstitialDue_ = 0;
    bool interstitialReady_ = false;
    bool interstitialShowing_ = false;
    bool pressedClose_ = false;
    quint64 revision_ = 0;
};
