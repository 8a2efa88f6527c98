#include <QPainter>
#include <QTest>

#include "AppFrames.h"
#include "Harness.h"
#include "LogCapture.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "SimulatedAdNetwork.h"

using namespace PictureCatalogue;

// The desktop's simulated ad network in the real app: a banner over the selection screens,
// interstitials that cover the app until closed while it runs on underneath, and every
// request child-directed and non-personalized.
class SimulatedAdsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;
    std::unique_ptr<SimulatedAdNetwork> network;

    void closeAnyInterstitial() {
        if (!network->isInterstitialShowing()) return;
        const QPointF close = SimulatedAdNetwork::closeButton().center();
        h->stage().press(close);
        h->stage().release(close);
        QVERIFY(!network->isInterstitialShowing());
    }
    // A tap by a child who closes any advert first.
    void tap(const QString& name) {
        closeAnyInterstitial();
        QVERIFY2(h->tap(name), qPrintable(name));
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        network = std::make_unique<SimulatedAdNetwork>(h->clock);
        h->launch(network.get());
        h->toTitle();
    }

    // Asked by its variable, the network logs each request with both flags, and each
    // interstitial it shows, in order; otherwise it logs nothing.
    void theLogVariableWritesEveryRequestAndShow_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QStringList>("lines");
        const QStringList asked{
            "ad request: banner colorbook-test-banner-unit, child-directed on, "
            "non-personalized on",
            "ad request: interstitial colorbook-test-interstitial-unit, child-directed on, "
            "non-personalized on",
            "ad request: initialisation, child-directed on, non-personalized on",
            "ad shown: interstitial",
        };
        QTest::newRow("COLORBOOK_LOG_ADS=1") << QByteArray("1") << asked;
        QTest::newRow("COLORBOOK_LOG_ADS=0") << QByteArray("0") << QStringList();
        QTest::newRow("not set") << QByteArray() << QStringList();
    }
    void theLogVariableWritesEveryRequestAndShow() {
        QFETCH(QByteArray, variable);
        QFETCH(QStringList, lines);
        if (variable.isNull())
            qunsetenv(SimulatedAdNetwork::kLogVariable);
        else
            qputenv(SimulatedAdNetwork::kLogVariable, variable);
        h = std::make_unique<Harness>();
        network = std::make_unique<SimulatedAdNetwork>(h->clock);
        qunsetenv(SimulatedAdNetwork::kLogVariable);
        h->launch(network.get());
        h->toTitle();
        LogCapture log;
        tap("btn_mulai");
        h->seconds(SimulatedAdNetwork::kInterstitialLoadSeconds + 0.1);
        tap("btnkepc_2");
        QVERIFY(h->tap("btnkembalipc_2"));  // picture 2's back offers slot 1a
        QVERIFY(network->isInterstitialShowing());
        QCOMPARE(log.lines.filter(QRegularExpression(QStringLiteral("^ad "))), lines);
    }

    void theBannerShowsOnSelectionScreensOnly() {
        tap("btn_mulai");
        QVERIFY(!network->isBannerShowing());
        h->seconds(SimulatedAdNetwork::kBannerLoadSeconds + 0.1);
        QVERIFY(network->isBannerShowing());
        tap("btnkepc_1");
        QVERIFY(!network->isBannerShowing());
    }

    void manyVisitsKeepOnlyTheLatestRequests() {
        // Every entry of screen 1 asks for a banner and an interstitial; going back and forth
        // for hours must not grow the network's log without end.
        for (int visit = 0; visit < 60; ++visit) {
            tap("btn_mulai");
            tap("btn_kembaliawal1");
        }
        tap("btn_mulai");
        const auto& requests = network->requests();
        QCOMPARE(requests.size(), SimulatedAdNetwork::kRequestsKept);
        QCOMPARE(requests[requests.size() - 2].format, QStringLiteral("banner"));
        QCOMPARE(requests.back().format, QStringLiteral("interstitial"));
        QVERIFY(requests.back().parameters.childDirected);
    }

    void anInterstitialCoversTheAppUntilClosedAndTheAppRunsOn() {
        tap("btn_mulai");
        h->seconds(SimulatedAdNetwork::kInterstitialLoadSeconds + 0.1);
        QVERIFY(network->isInterstitialReady());
        tap("btnkepc_2");
        QVERIFY(h->tap("btnkembalipc_2"));  // picture 2's back offers slot 1a
        QVERIFY(network->isInterstitialShowing());
        QCOMPARE(h->label(), QStringLiteral("loading1"));  // the move went on underneath
        h->throughInterlude();
        QCOMPARE(h->label(), QStringLiteral("pilih1"));
        const auto under = h->stage().tapPoint(h->object("btnkepc_3"));
        h->stage().press(*under);
        h->stage().release(*under);
        QCOMPARE(h->label(), QStringLiteral("pilih1"));  // the advert took the tap
        h->backKey();
        QVERIFY(!network->isInterstitialShowing());  // the back key closes it
        QVERIFY(!h->stage().hasQuit());
        QVERIFY(h->tap("btnkepc_3"));
        QCOMPARE(h->label(), QStringLiteral("pc_3"));
    }

    void theOverlayIsDrawnAndItsCloseButtonIsBigEnough() {
        QVERIFY(SimulatedAdNetwork::closeButton().width() >= 56 &&
                SimulatedAdNetwork::closeButton().height() >= 56);
        tap("btn_mulai");
        h->seconds(SimulatedAdNetwork::kInterstitialLoadSeconds + 0.1);
        tap("btnkepc_4");
        QVERIFY(h->tap("btnkembalipc_4"));
        QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        const QPoint onCloseButton =
            SimulatedAdNetwork::closeButton().center().toPoint() + QPoint(0, 30);
        QVERIFY(h->stage().needsRedraw(image.size()));
        h->stage().render(painter, image.size());
        QCOMPARE(image.pixelColor(onCloseButton), QColor(0xff7b6b));
        // Opaque over the whole screen: nothing of the app shows, and while the app runs on
        // beneath it, nothing is drawn anew.
        QCOMPARE(image.pixelColor(20, 700), QColor(0x2b233d));
        h->frames(30);
        QVERIFY(!h->stage().needsRedraw(image.size()));
        // Closed, it is gone from the next frame, however it was kept between frames.
        h->backKey();
        QVERIFY(h->stage().needsRedraw(image.size()));
        h->stage().render(painter, image.size(), 1.0, h->stage().damage(image.size()));
        QVERIFY(image.pixelColor(onCloseButton) != QColor(0xff7b6b));
    }

    void aFullPlayThroughLiftsThePadlocksAndKeepsEveryRequestChildSafe() {
        tap("btn_mulai");
        for (int picture = 1; picture <= 12; ++picture) {
            if (picture == 7) {
                h->seconds(0.5);
                tap("btnnextp_1");
                QVERIFY(!h->object("gembok_7").visible());
            }
            if (picture == 1) {
                tap("btnnextp_1");  // before picture 6 is done, screen 2 stays locked
                QVERIFY(h->object("gembok_7").visible());
                tap("btnkembalip_2");
            }
            h->seconds(SimulatedAdNetwork::kInterstitialLoadSeconds + 0.1);
            tap(QStringLiteral("btnkepc_%1").arg(picture));
            for (int k = 1; k <= entry(picture).regionCount; ++k) {
                const int shade = entry(picture).expectedShade(k);
                tap(Palette::pencilName(shade));
                tap(Palette::swatchName(shade));
                tap(QStringLiteral("a%1").arg(k));
            }
            tap(QStringLiteral("btnok_%1").arg(picture));
            tap(QStringLiteral("btnnexthc_%1").arg(picture));
            h->throughInterlude();
        }
        for (int slot = 1; slot <= 12; ++slot) {
            QString error;
            QCOMPARE(h->storage().readAll(ProgressStore::fileName(slot), &error),
                     std::optional<QByteArray>("1"));
        }
        tap("btn_kembaliawal2");  // home, to the title and its banner-hiding clip
        QCOMPARE(h->label(), QStringLiteral("awal"));
        QVERIFY(network->requests().size() > 20);
        // The banner-hiding title hands the network a record of its own at every visit.
        QVERIFY(std::any_of(network->requests().begin(), network->requests().end(),
                            [](const auto& r) { return r.format == "initialisation"; }));
        for (const auto& request : network->requests()) {
            QVERIFY(request.parameters.childDirected);
            QVERIFY(request.parameters.nonPersonalized);
        }
    }
};

QTEST_MAIN(SimulatedAdsTest)
#include "tst_simulated_ads.moc"
