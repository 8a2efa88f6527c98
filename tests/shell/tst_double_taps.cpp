#include <QTest>

#include "AppFrames.h"
#include "Harness.h"
#include "Palette.h"
#include "stage/EchoGuard.h"

// A child's double and triple taps on every button that leads to another screen: the taps
// after the first, at one spot and soon after it, act on nothing the first tap opened; a tap
// after a pause, or away from the spot, acts at once.
class DoubleTapsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    // Taps a child makes to reach a screen: "key" colours the open page by its answer key.
    void reach(const QStringList& steps) {
        for (const QString& step : steps) {
            if (step == "key") {
                // A page's label is "pc_" and the picture number, so dropping three characters
                // from "pc_8" leaves 8.
                QVERIFY(h->colourByKey(h->label().mid(3).toInt()));
            } else {
                QVERIFY2(h->tap(step), qPrintable(step));
            }
        }
    }
    // The label of the screen on show; an interlude's while it plays.
    QString screen() {
        using namespace AppFrames;
        // An interlude plays over a range of frames, so it is told by the frame number before
        // label() is asked.
        if (h->frame() >= kLoading1 && h->frame() <= kLoading1Last) return "loading1";
        if (h->frame() >= kLoading2 && h->frame() <= kLoading2Last) return "loading2";
        return h->label();
    }
    // No frame passes and no button is looked up here: the point may by now lie over something
    // else, which is what the rows test.
    void tapAt(QPointF point) {
        h->stage().press(point);
        h->stage().release(point);
    }
    // Looks for a1 to a21 and skips names the screen lacks, so a page with fewer regions, or a
    // screen with none, still gives a count.
    int tintedRegions() {
        int tinted = 0;
        for (int k = 1; k <= 21; ++k)
            if (DisplayObject* region = h->stage().screen()->find(QStringLiteral("a%1").arg(k)))
                tinted += bool(region->tint());
        return tinted;
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        h->writeProgress(1, "1");  // a completed mark on picture 1's card
        // The pictures of screen 2 open once slots 1 to 6 hold "1", and the title reads the files
        // when it is entered, so they are written before the launch.
        for (int slot = 2; slot <= 6; ++slot) h->writeProgress(slot, "1");
        h->launch();
        h->toTitle();
    }

    void theTapsAfterATapThatChangedTheScreen_data() {
        QTest::addColumn<QStringList>("to");      // taps that reach the screen
        QTest::addColumn<QString>("button");      // tapped first, by name
        QTest::addColumn<QList<double>>("gaps");  // seconds before each further tap
        QTest::addColumn<QPointF>("offset");      // of the further taps from the first's spot
        QTest::addColumn<QString>("lands");       // the screen after the last tap
        QTest::addColumn<int>("tinted");          // regions tinted there
        QTest::addColumn<QByteArray>("p8");       // picture 8's progress file then

        const QStringList none;
        const QStringList screen1{"btn_mulai"};
        const QStringList screen2{"btn_mulai", "btnnextp_1"};
        const QStringList page8{"btn_mulai", "btnnextp_1", "btnkepc_8", "key"};
        const QStringList result8{"btn_mulai", "btnnextp_1", "btnkepc_8", "key", "btnok_8"};
        const QPointF spot(0, 0);
        QTest::newRow("play, again after 0.1 s") << none << "btn_mulai" << QList<double>{0.1}
                                                 << spot << "pilih1" << 0 << QByteArray("0");
        QTest::newRow("play, again after 0.25 s") << none << "btn_mulai" << QList<double>{0.25}
                                                  << spot << "pilih1" << 0 << QByteArray("0");
        QTest::newRow("play, again after 0.5 s") << none << "btn_mulai" << QList<double>{0.5}
                                                 << spot << "pilih1" << 0 << QByteArray("0");
        QTest::newRow("play, again 60 pixels off after 0.3 s")
            << none << "btn_mulai" << QList<double>{0.3} << QPointF(60, 30) << "pilih1" << 0
            << QByteArray("0");
        QTest::newRow("play, five times 0.4 s apart")
            << none << "btn_mulai" << QList<double>{0.4, 0.4, 0.4, 0.4} << spot << "pilih1" << 0
            << QByteArray("0");
        // Selection screen 1 has nothing to tap where the start button was.
        QTest::newRow("play, then after 0.7 s on the spot, where no card is")
            << none << "btn_mulai" << QList<double>{0.7} << spot << "pilih1" << 0
            << QByteArray("0");
        QTest::newRow("play, twice, then after a pause of 0.7 s, where no card is")
            << none << "btn_mulai" << QList<double>{0.3, 0.7} << spot << "pilih1" << 0
            << QByteArray("0");
        QTest::newRow("play, hammered ten times 0.15 s apart")
            << none << "btn_mulai" << QList<double>(10, 0.15) << spot << "pilih1" << 0
            << QByteArray("0");
        QTest::newRow("card 1, again after 0.25 s") << screen1 << "btnkepc_1" << QList<double>{0.25}
                                                    << spot << "pc_1" << 0 << QByteArray("0");
        QTest::newRow("card 2, again after 0.25 s") << screen1 << "btnkepc_2" << QList<double>{0.25}
                                                    << spot << "pc_2" << 0 << QByteArray("0");
        QTest::newRow("card 2, again after 0.7 s tints the region there black")
            << screen1 << "btnkepc_2" << QList<double>{0.7} << spot << "pc_2" << 1
            << QByteArray("0");
        QTest::newRow("card 2, hammered: the taps after the first second tint")
            << screen1 << "btnkepc_2" << QList<double>{0.4, 0.4, 0.4} << spot << "pc_2" << 1
            << QByteArray("0");
        QTest::newRow("card 5, three times 0.2 s apart")
            << screen1 << "btnkepc_5" << QList<double>{0.2, 0.2} << spot << "pc_5" << 0
            << QByteArray("0");
        for (int picture = 7; picture <= 12; ++picture)
            QTest::addRow("card %d, again after 0.3 s", picture)
                << screen2 << QStringLiteral("btnkepc_%1").arg(picture) << QList<double>{0.3}
                << spot << AppFrames::pageLabel(picture) << 0 << QByteArray("0");
        QTest::newRow("screen 1 next, again after 0.3 s")
            << screen1 << "btnnextp_1" << QList<double>{0.3} << spot << "pilih2" << 0
            << QByteArray("0");
        QTest::newRow("screen 2 back, again after 0.3 s")
            << screen2 << "btnkembalip_2" << QList<double>{0.3} << spot << "pilih1" << 0
            << QByteArray("0");
        QTest::newRow("screen 1 home, again after 0.3 s")
            << screen1 << "btn_kembaliawal1" << QList<double>{0.3} << spot << "awal" << 0
            << QByteArray("0");
        QTest::newRow("screen 2 home, again after 0.3 s")
            << screen2 << "btn_kembaliawal2" << QList<double>{0.3} << spot << "awal" << 0
            << QByteArray("0");
        QTest::newRow("page back, again after 0.3 s")
            << QStringList{"btn_mulai", "btnnextp_1", "btnkepc_8"} << "btnkembalipc_8"
            << QList<double>{0.3} << spot << "loading2" << 0 << QByteArray("0");
        QTest::newRow("OK of a finished picture, again after 0.2 s")
            << page8 << "btnok_8" << QList<double>{0.2} << spot << "hc_8" << 0 << QByteArray("0");
        QTest::newRow("OK of a finished picture, again after 0.5 s")
            << page8 << "btnok_8" << QList<double>{0.5} << spot << "hc_8" << 0 << QByteArray("0");
        // The result screen's next button stands apart from where OK was.
        QTest::newRow("OK, then after 0.7 s on the spot, where no button is")
            << page8 << "btnok_8" << QList<double>{0.7} << spot << "hc_8" << 0 << QByteArray("0");
        QTest::newRow("next, again after 0.3 s") << result8 << "btnnexthc_8" << QList<double>{0.3}
                                                 << spot << "loading2" << 0 << QByteArray("1");
    }
    void theTapsAfterATapThatChangedTheScreen() {
        QFETCH(QStringList, to);
        QFETCH(QString, button);
        QFETCH(QList<double>, gaps);
        QFETCH(QPointF, offset);
        QFETCH(QString, lands);
        QFETCH(int, tinted);
        QFETCH(QByteArray, p8);
        reach(to);
        h->seconds(1);
        const auto spot = h->stage().tapPoint(h->object(button));
        QVERIFY(spot);
        const QString before = h->label();
        tapAt(*spot);
        QVERIFY(h->label() != before);
        const qsizetype sounds = h->sound.events.size();
        for (double gap : gaps) {
            h->seconds(gap);
            tapAt(*spot + offset);
        }
        QCOMPARE(screen(), lands);
        QCOMPARE(tintedRegions(), tinted);
        double last = 0;
        for (double gap : gaps) last += gap;
        if (gaps.back() < EchoGuard::kSeconds && last < EchoGuard::kLongest)
            QCOMPARE(h->sound.events.size(), sounds);  // an echo makes no sound either
        QString error;
        QCOMPARE(h->storage().readAll(QStringLiteral("p8.txt"), &error),
                 std::optional<QByteArray>(p8));
    }

    // Away from the spot a tap acts at once, on a button still popping in too.
    void aTapElsewhereActsAtOnce_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("lands");
        QTest::newRow("play, then card 1 after 0.2 s") << "btn_mulai"
                                                       << "btnkepc_1" << 0.2 << "pc_1";
        QTest::newRow("play, then card 3 after 0.1 s") << "btn_mulai"
                                                       << "btnkepc_3" << 0.1 << "pc_3";
        QTest::newRow("play, then screen 1 next after 0.05 s") << "btn_mulai"
                                                               << "btnnextp_1" << 0.05 << "pilih2";
        QTest::newRow("screen 1 next, then screen 2 home after 0.1 s")
            << "btnnextp_1"
            << "btn_kembaliawal2" << 0.1 << "awal";
    }
    void aTapElsewhereActsAtOnce() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, gap);
        QFETCH(QString, lands);
        // A row that starts with the play button begins at the title; the others need screen 1
        // first.
        if (first != "btn_mulai") QVERIFY(h->tap("btn_mulai"));
        h->seconds(1);
        const auto spot = h->stage().tapPoint(h->object(first));
        QVERIFY(spot);
        tapAt(*spot);
        h->seconds(gap);
        // Looked up after the gap, because the second button exists only on the new screen and is
        // still growing.
        const auto there = h->stage().tapPoint(h->object(second));
        QVERIFY(there);
        // Guards the row's premise: were the two buttons closer than the radius, the second tap
        // would count as an echo.
        QVERIFY(QLineF(*spot, *there).length() >= EchoGuard::kRadius);
        tapAt(*there);
        QCOMPARE(h->label(), lands);
    }

    // What a child means on the new screen acts at once, however soon it comes, and hammering
    // on a button is heard: the first tap reaches it.
    void quickAndHammeringTapsOnTheNewScreen_data() {
        QTest::addColumn<QStringList>("to");      // taps that reach the first screen
        QTest::addColumn<QString>("first");       // the tap that changes the screen
        QTest::addColumn<QString>("then");        // the object tapped on the new screen
        QTest::addColumn<QList<double>>("gaps");  // seconds before each tap on it
        QTest::addColumn<QString>("lands");
        QTest::addColumn<QByteArray>("p8");
        const QStringList page8{"btn_mulai", "btnnextp_1", "btnkepc_8", "key"};
        QTest::newRow("OK, then next after 0.3 s")
            << page8 << "btnok_8"
            << "btnnexthc_8" << QList<double>{0.3} << "loading2" << QByteArray("1");
        QTest::newRow("OK, then next after 0.5 s")
            << page8 << "btnok_8"
            << "btnnexthc_8" << QList<double>{0.5} << "loading2" << QByteArray("1");
        QTest::newRow("OK, then next six times 0.45 s apart")
            << page8 << "btnok_8"
            << "btnnexthc_8" << QList<double>(6, 0.45) << "loading2" << QByteArray("1");
        QTest::newRow("play, then card 5 every 0.55 s")
            << QStringList{} << "btn_mulai"
            << "btnkepc_5" << QList<double>(8, 0.55) << "pc_5" << QByteArray("0");
        QTest::newRow("card 3, then the red pencil after 0.3 s")
            << QStringList{"btn_mulai"} << "btnkepc_3"
            << "pensilmerah" << QList<double>{0.3} << "pc_3" << QByteArray("0");
        QTest::newRow("card 9, then the blue pencil after 0.2 s")
            << QStringList{"btn_mulai", "btnnextp_1"} << "btnkepc_9"
            << "pensilbiru" << QList<double>{0.2} << "pc_9" << QByteArray("0");
        QTest::newRow("screen 1 next, then screen 2 back after 0.3 s")
            << QStringList{"btn_mulai"} << "btnnextp_1"
            << "btnkembalip_2" << QList<double>{0.3} << "pilih1" << QByteArray("0");
    }
    void quickAndHammeringTapsOnTheNewScreen() {
        QFETCH(QStringList, to);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QList<double>, gaps);
        QFETCH(QString, lands);
        QFETCH(QByteArray, p8);
        reach(to);
        h->seconds(1);
        const auto spot = h->stage().tapPoint(h->object(first));
        QVERIFY(spot);
        tapAt(*spot);
        std::optional<QPointF> there;
        for (double gap : gaps) {
            h->seconds(gap);
            // Where the object stands when the tap comes (a pop-in grows it from nothing);
            // once the screen has moved on, the same spot again.
            if (DisplayObject* object = h->stage().screen()->find(then))
                if (const auto now = h->stage().tapPoint(*object)) there = now;
            QVERIFY(there);
            tapAt(*there);
        }
        QCOMPARE(screen(), lands);
        if (then.startsWith("pensil"))
            QVERIFY(h->object(QStringLiteral("sw/") +
                              Palette::swatchName(then == "pensilmerah" ? 1 : 25))
                        .visible());
        QString error;
        QCOMPARE(h->storage().readAll(QStringLiteral("p8.txt"), &error),
                 std::optional<QByteArray>(p8));
    }

    // A press that slides off, or is held, is no tap: nothing changed, so nothing echoes.
    void aPressThatSlidOffLeavesNoEcho() {
        h->seconds(1);
        const auto spot = h->stage().tapPoint(h->object("btn_mulai"));
        QVERIFY(spot);
        h->stage().press(*spot);
        // The release is far from the button, so the press ends without a tap.
        h->stage().release(QPointF(20, 700));
        QCOMPARE(h->label(), QStringLiteral("awal"));
        h->seconds(0.1);
        // The same spot, only 0.1 s later: had the slid press been remembered as a tap, this one
        // would be swallowed.
        tapAt(*spot);
        QCOMPARE(h->label(), QStringLiteral("pilih1"));
    }
};

QTEST_MAIN(DoubleTapsTest)
#include "tst_double_taps.moc"
