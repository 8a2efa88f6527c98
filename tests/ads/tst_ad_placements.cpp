/*
 * Drives the app through a harness whose ad service records each call as a string, and compares
 * that record with the expected list. Before each test, and before each data row, init() builds a
 * new harness and brings it to the title screen. A test then clears the record, taps a button and
 * checks what was added, so the clearing has to come before the tap being examined. Some tests
 * also read the failed-check counter, the saved progress files and the label the timeline stands
 * on.
 */
#include <QTest>

#include "AppFrames.h"
#include "Harness.h"
#include "LogCapture.h"
#include "SimulatedAdNetwork.h"

// Every call the app makes to the ad service, at each ad moment, through the real screens.
class AdPlacementsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    static QStringList showing() {
        return {"obtain", "initialize colorbook-test-app-id", "supported?",
                "showBanner colorbook-test-banner-unit 320x50 top-centre cd=1 np=1"};
    }
    static QStringList hiding() {
        return {"obtain", "initialize colorbook-test-app-id", "initialize record cd=1 np=1",
                "supported?", "hideBanner"};
    }
    // The slot suffix, 1a or 2a, ends both listener names, which ties the expected setup to one
    // selection screen.
    static QStringList setUp(const QString& slot) {
        return {"obtain",
                "initialize colorbook-test-app-id",
                "supported?",
                "prepare colorbook-test-interstitial-unit",
                "listen failed onAdReceived" + slot,
                "listen received onAdReceived" + slot,
                "prepare record cd=1 np=1"};
    }
    // Pictures 7 to 12 are reached through screen 2. The half second gives anything popping in
    // time to grow, since a pop-in starts at scale 0.
    void open(int picture) {
        h->app().timeline().move("pilih1");  // screen 1 counts what unlocks screen 2
        if (picture > 6) h->app().timeline().move("pilih2");
        h->seconds(0.5);
        QVERIFY(h->tap(QStringLiteral("btnkepc_%1").arg(picture)));
        QCOMPARE(h->label(), AppFrames::pageLabel(picture));
    }
    // With every region coloured by the key the check passes, so the OK button leads to the result
    // screen rather than counting a failure.
    void complete(int picture) {
        QVERIFY(h->colourByKey(picture));
        QVERIFY(h->tap(QStringLiteral("btnok_%1").arg(picture)));
        QCOMPARE(h->label(), AppFrames::resultLabel(picture));
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        // Pictures 7 to 12 have to be open, as the data rows run over all twelve.
        h->unlockScreen2();
        h->launch();
        h->toTitle();
    }

    void screensCallTheServiceInOrder() {
        QCOMPARE(h->ads.calls, hiding());  // the title screen carries the banner-hiding clip
        h->ads.calls.clear();
        QVERIFY(h->tap("btn_mulai"));
        QCOMPARE(h->ads.calls, showing() + setUp("1a"));
        h->ads.calls.clear();
        QVERIFY(h->tap("btnnextp_1"));
        QCOMPARE(h->ads.calls, showing() + setUp("2a"));
        h->ads.calls.clear();
        h->seconds(0.5);
        QVERIFY(h->tap("btnkepc_9"));
        QCOMPARE(h->ads.calls, hiding());  // a page: the banner goes, no other call
    }

    // Back offers an advert on pictures 2, 4 and 8 only; next leads to loading1 up to picture 6
    // and to loading2 from 7 on.
    void backAndNextMoments_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<bool>("backOffers");
        QTest::addColumn<QString>("nextTarget");
        for (int n = 1; n <= 12; ++n)
            QTest::addRow("picture %d", n)
                << n << (n == 2 || n == 4 || n == 8) << (n <= 6 ? "loading1" : "loading2");
    }
    void backAndNextMoments() {
        QFETCH(int, picture);
        QFETCH(bool, backOffers);
        QFETCH(QString, nextTarget);
        h->ads.ready = true;
        open(picture);
        h->ads.calls.clear();
        QVERIFY(h->tap(QStringLiteral("btnkembalipc_%1").arg(picture)));
        const QStringList offer = {"ready?", "showInterstitial"};
        // Both sides are booleans: for picture 1 the first two calls must not be the offer, for
        // picture 2 they must.
        QCOMPARE(h->ads.calls.mid(0, 2) == offer, backOffers);
        QCOMPARE(h->ads.calls.contains("ready?"), backOffers);
        // Next offers on every picture, then marks and saves whatever the answer.
        for (bool ready : {true, false}) {
            h->ads.ready = ready;
            open(picture);
            complete(picture);
            h->ads.calls.clear();
            QVERIFY(h->tap(QStringLiteral("btnnexthc_%1").arg(picture)));
            // Only the start of the record is compared: two calls when an advert is ready,
            // otherwise the question alone.
            QCOMPARE(h->ads.calls.mid(0, ready ? 2 : 1), ready ? offer : QStringList{"ready?"});
            QString error;
            QCOMPARE(h->storage().readAll(ProgressStore::fileName(picture), &error),
                     std::optional<QByteArray>("1"));
            QCOMPARE(h->label(), nextTarget);
        }
    }

    void failedChecksOfferAtThePeriod_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QList<int>>("offers");  // which failed checks of 1..7 offer
        QTest::addColumn<QList<int>>("counts");  // the counter after each of them
        // The period is 3 here: the counter goes 1, 2, then back to 0 with the offer on check 3,
        // and again on check 6.
        QTest::newRow("picture 1: 3rd and 6th")
            << 1 << QList<int>{3, 6} << QList<int>{1, 2, 0, 1, 2, 0, 1};
        for (int n = 2; n <= 6; ++n)
            QTest::addRow("picture %d: every 2nd", n)
                << n << QList<int>{2, 4, 6} << QList<int>{1, 0, 1, 0, 1, 0, 1};
        // For these pictures the counter stays at 0, so it never reaches a period.
        for (int n = 7; n <= 12; ++n)
            QTest::addRow("picture %d: never", n)
                << n << QList<int>{} << QList<int>{0, 0, 0, 0, 0, 0, 0};
    }
    void failedChecksOfferAtThePeriod() {
        QFETCH(int, picture);
        QFETCH(QList<int>, offers);
        QFETCH(QList<int>, counts);
        h->ads.ready = true;
        open(picture);
        for (int check = 1; check <= 7; ++check) {
            h->ads.calls.clear();
            // Nothing is coloured, so each tap is a failed check and the page stays open for the
            // next one.
            QVERIFY(h->tap(QStringLiteral("btnok_%1").arg(picture)));
            const bool offered = h->ads.calls == QStringList{"ready?", "showInterstitial"};
            QVERIFY2(offered == offers.contains(check),
                     qPrintable(QStringLiteral("check %1").arg(check)));
            // A check makes either exactly the two offer calls or none at all, so a lone question
            // fails here.
            QVERIFY(offered || h->ads.calls.isEmpty());
            QCOMPARE(h->app().ads().hitungiklanklik(picture), counts[check - 1]);
        }
    }

    void aNewVisitCountsFromZeroAndNoAdvertStillCounts() {
        h->ads.ready = true;
        open(1);
        QVERIFY(h->tap("btnok_1"));
        QVERIFY(h->tap("btnok_1"));
        QVERIFY(h->tap("btnkembalipc_1"));
        h->throughInterlude();
        open(1);
        // Two failures were counted before leaving. Had they carried over, the next check would be
        // the third and would offer.
        QCOMPARE(h->app().ads().hitungiklanklik(1), 0);
        h->ads.calls.clear();
        QVERIFY(h->tap("btnok_1"));
        QVERIFY(h->tap("btnok_1"));
        QVERIFY(h->ads.calls.isEmpty());
        h->ads.ready = false;
        QVERIFY(h->tap("btnok_1"));  // the 3rd of this visit: offered, none ready
        QCOMPARE(h->ads.calls, QStringList{"ready?"});
        QCOMPARE(h->app().ads().hitungiklanklik(1), 0);
        h->ads.ready = true;
        h->ads.calls.clear();
        for (int i = 0; i < 3; ++i) QVERIFY(h->tap("btnok_1"));
        // The record is not cleared between the three taps, so this also shows that the first two
        // made no call.
        QCOMPARE(h->ads.calls, (QStringList{"ready?", "showInterstitial"}));  // P checks later
    }

    void anUnsupportedDeviceShowsNothingAndWorks() {
        h->ads.supported = false;
        h->ads.ready = false;
        // Drops the title screen's own hideBanner, which would otherwise fail the check for it
        // below.
        h->ads.calls.clear();
        QVERIFY(h->tap("btn_mulai"));
        // Joined into one string because the entries carry arguments, and a list's contains()
        // matches whole entries only.
        QVERIFY(!h->ads.calls.join(',').contains("showBanner"));
        QVERIFY(!h->ads.calls.join(',').contains("prepare"));
        h->seconds(0.5);
        QVERIFY(h->tap("btnkepc_2"));
        QVERIFY(!h->ads.calls.join(',').contains("hideBanner"));
        h->ads.calls.clear();
        QVERIFY(h->tap("btnkembalipc_2"));
        QCOMPARE(h->ads.calls, QStringList{"ready?"});  // asked all the same
        h->throughInterlude();
        QCOMPARE(h->label(), QStringLiteral("pilih1"));
    }

    void bannerNotificationsAreLogged() {
        QVERIFY(h->tap("btn_mulai"));
        for (int visit = 0; visit < 3; ++visit) {  // registered once however often set up
            QVERIFY(h->tap("btnnextp_1"));
            QVERIFY(h->tap("btnkembalip_2"));
        }
        LogCapture log;
        h->ads.notify(AdNotification::BannerReceived, "bannerReceived", "320x50");
        // Screen 1 has been entered four times and screen 2 three times by now, yet each slot logs
        // the notification once.
        QCOMPARE(log.lines, (QStringList{"bannerReceived 320x50",
                                         "bannerReceived 320x50"}));  // slots 1a and 2a
    }
};

QTEST_MAIN(AdPlacementsTest)
#include "tst_ad_placements.moc"
