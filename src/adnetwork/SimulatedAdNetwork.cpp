/*
 * Plays an ad network's part with due times and painting instead of network traffic. A request is
 * noted and sets a due time from the clock; update() compares it with the time it is given, so
 * both must share one time base. A loaded banner shows itself, while a loaded interstitial waits
 * for showInterstitial(). Input, bounds and drawing read the same state flags, and the revision
 * rises with each visible change but not while something merely loads.
 */
#include "SimulatedAdNetwork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "log/Log.h"
#include "stage/Stage.h"

namespace {

const QColor kInk(0x3a, 0x2e, 0x4f);

QFont labelFont(int pixels) {
    QFont font(QStringLiteral("Comfortaa"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

QRectF bannerArea() {
    const QSizeF size = SimulatedAdNetwork::kBannerSize;
    return QRectF(QPointF((Stage::kDesignWidth - size.width()) / 2, 0), size);
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Clock& clock)
    : clock_(clock), logs_(qEnvironmentVariable(kLogVariable) == QLatin1String("1")) {}

QRectF SimulatedAdNetwork::closeButton() {
    return QRectF(1160, 24, 76, 76);
}

void SimulatedAdNetwork::presentOn(Stage& stage) {
    stage.addOverlay(*this);
}

void SimulatedAdNetwork::record(Request request) {
    if (logs_) {
        const auto flag = [](bool on) { return on ? QLatin1String("on") : QLatin1String("off"); };
        debugLog(QStringLiteral("ad request: %1%2, child-directed %3, non-personalized %4")
                     .arg(request.format,
                          request.unitId.isEmpty() ? QString() : QLatin1Char(' ') + request.unitId,
                          flag(request.parameters.childDirected),
                          flag(request.parameters.nonPersonalized)));
    }
    // Dropping the oldest first keeps the list within its limit: the 101st request pushes out the
    // first.
    if (requests_.size() == kRequestsKept) requests_.erase(requests_.begin());
    requests_.push_back(std::move(request));
}

void SimulatedAdNetwork::showBanner(const QString& unitId, QSize, BannerPosition,
                                    const AdRequestParameters& parameters) {
    record({QStringLiteral("banner"), unitId, parameters});
    // The request above is noted even when a banner is loading or shown, but the running load
    // keeps its due time: asked for at 10.0 and again at 10.3, the banner still appears at 10.5.
    if (banner_ != Banner::Hidden) return;
    banner_ = Banner::Loading;
    bannerDue_ = clock_.seconds() + kBannerLoadSeconds;
}

void SimulatedAdNetwork::hideBanner() {
    // Hiding a banner that is still loading changes nothing on screen; it cancels the load, as
    // update() acts only on the Loading state.
    if (banner_ == Banner::Shown) ++revision_;
    banner_ = Banner::Hidden;
}

void SimulatedAdNetwork::prepareInterstitial(const QString& unitId) {
    interstitialUnit_ = unitId;
}

void SimulatedAdNetwork::prepareInterstitial(const AdRequestParameters& parameters) {
    // The load goes out now, for the unit set up before, with these parameters.
    if (interstitialUnit_.isEmpty()) return;
    record({QStringLiteral("interstitial"), interstitialUnit_, parameters});
    interstitialLoading_ = true;
    // Asking again during a load starts the wait afresh, and an interstitial that is already ready
    // stays ready meanwhile.
    interstitialDue_ = clock_.seconds() + kInterstitialLoadSeconds;
}

void SimulatedAdNetwork::showInterstitial() {
    if (!interstitialReady_) return;
    // Readiness is used up by showing, so the next interstitial needs a new request and load.
    interstitialReady_ = false;
    interstitialShowing_ = true;
    ++revision_;
    if (logs_) debugLog(QStringLiteral("ad shown: interstitial"));
}

void SimulatedAdNetwork::addNotificationHandler(AdNotification notification, const QString& key,
                                                AdNotificationHandler handler) {
    const bool known = std::any_of(handlers_.begin(), handlers_.end(), [&](const Handler& h) {
        // The notification and key together identify a handler, so one key can serve both
        // notifications; the first handler registered stays.
        return h.notification == notification && h.key == key;
    });
    if (!known) handlers_.push_back({notification, key, std::move(handler)});
}

void SimulatedAdNetwork::notify(AdNotification notification, const QString& type,
                                const QString& data) {
    // Looping over a copy lets a handler register another one without upsetting the loop; the
    // newcomer is first called at the next notification.
    const auto handlers = handlers_;
    for (const Handler& h : handlers)
        if (h.notification == notification) h.handler(type, data);
}

bool SimulatedAdNetwork::update(double now) {
    if (banner_ == Banner::Loading && now >= bannerDue_) {
        banner_ = Banner::Shown;
        ++revision_;
        notify(AdNotification::BannerReceived, QStringLiteral("bannerReceived"),
               QStringLiteral("320x50 test banner"));
    }
    if (interstitialLoading_ && now >= interstitialDue_) {
        interstitialLoading_ = false;
        interstitialReady_ = true;
    }
    // True while a load is pending, judged after the handlers have run, so a banner hidden by one
    // is not counted.
    return banner_ == Banner::Loading || interstitialLoading_;
}

void SimulatedAdNetwork::release(QPointF point) {
    // Closing takes a press and a release both on the button; sliding off before letting go leaves
    // the interstitial up.
    if (pressedClose_ && closeButton().contains(point)) closeInterstitial();
    pressedClose_ = false;
}

bool SimulatedAdNetwork::keyDown(KeyEvent& event) {
    if (event.key != Qt::Key_Back) return false;
    closeInterstitial();
    event.defaultPrevented = true;
    event.propagationStopped = true;
    return true;
}

void SimulatedAdNetwork::closeInterstitial() {
    interstitialShowing_ = false;
    ++revision_;
}

QRectF SimulatedAdNetwork::bounds() const {
    if (interstitialShowing_) return QRectF(0, 0, Stage::kDesignWidth, Stage::kDesignHeight);
    return banner_ == Banner::Shown ? bannerArea() : QRectF();
}

void SimulatedAdNetwork::draw(QPainter& painter) const {
    if (banner_ == Banner::Shown) {
        const QRectF area = bannerArea();
        painter.setPen(QPen(kInk, 2));
        painter.setBrush(QColor(0xff, 0xf6, 0xe0));
        // The two-pixel outline reaches one pixel either side of its path, so the inset keeps it
        // within bounds().
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), 10, 10);
        painter.setFont(labelFont(18));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("TEST ADVERT · banner"));
    }
    if (!interstitialShowing_) return;
    const QRectF screen(0, 0, Stage::kDesignWidth, Stage::kDesignHeight);
    // Opaque, as a real network's full-screen advert is: the app runs on unseen beneath.
    painter.fillRect(screen, QColor(0x2b, 0x23, 0x3d));
    const QRectF card(240, 130, 800, 460);
    painter.setPen(QPen(kInk, 4));
    painter.setBrush(QColor(0xff, 0xf6, 0xe0));
    painter.drawRoundedRect(card, 28, 28);
    painter.setFont(labelFont(48));
    // Centred text moves by half of an edge's shift: the title sits 40 above the card's middle,
    // the line below it 60 under.
    painter.drawText(card.adjusted(0, 0, 0, -80), Qt::AlignCenter, QStringLiteral("TEST ADVERT"));
    painter.setFont(labelFont(22));
    painter.drawText(card.adjusted(0, 120, 0, 0), Qt::AlignCenter,
                     QStringLiteral("interstitial · child-directed · non-personalized"));
    const QRectF close = closeButton();
    painter.setBrush(QColor(0xff, 0x7b, 0x6b));
    painter.drawEllipse(close);
    painter.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = close.adjusted(24, 24, -24, -24);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}
