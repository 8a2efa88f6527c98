/*
 * Starts the app on prepared progress files and checks what the two selection screens make of
 * them. Each case writes its files to storage first, then launches, goes to the title and taps
 * through to screen 1, so the values are in place before the app starts. The table case follows
 * one launch across both screens and ends with a tap on picture 9. The last case opens picture 6
 * and comes back.
 */
#include <QTest>

#include "Harness.h"

using Files = QList<QPair<int, QByteArray>>;
// The alias is needed here: the comma in the QPair would split the macro's argument in two.
Q_DECLARE_METATYPE(Files)

// The selection screens: completed marks from the progress values, the count of completed
// pictures 1 to 6, and the padlocks over screen 2.
class SelectionScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    // Slots not listed get no file before the launch, so an empty list plays a first run.
    void launchWith(const Files& files) {
        h = std::make_unique<Harness>();
        for (const auto& [slot, content] : files) {
            QString error;
            QVERIFY(h->storage().write(ProgressStore::fileName(slot), content, &error));
        }
        h->launch();
        h->toTitle();
        QVERIFY(h->tap("btn_mulai"));
    }
    // The cast is unchecked, so the named object must be a Clip. Frame 2 carries the completed
    // mark, frame 1 does not.
    int frameOf(int picture) {
        return static_cast<Clip&>(h->object(QStringLiteral("btnkepc_%1").arg(picture)))
            .currentFrame();
    }
    // One padlock answers for all six; the table case checks that 7 to 12 agree.
    bool locked() { return h->object("gembok_7").visible(); }

private slots:
    void marksCountAndPadlocks_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("screen2Locked");
        QTest::newRow("first run") << Files{} << QList<int>{} << 0 << true;
        QTest::newRow("five done") << Files{{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}}
                                   << QList<int>{1, 2, 3, 4, 5} << 5 << true;
        QTest::newRow("all six done")
            << Files{{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "1"}}
            << QList<int>{1, 2, 3, 4, 5, 6} << 6 << false;
        // The count adds values, not pictures: 2+1+1+1+1 is 6 and unlocks with picture 6
        // untouched. The mark needs exactly 1.
        QTest::newRow("a 2 counts two but shows no mark")
            << Files{{1, "2"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}} << QList<int>{2, 3, 4, 5}
            << 6 << false;
        // Values edited from outside near the 32-bit limits sum as 32-bit values do, wrapping.
        QTest::newRow("two of 2147483647 and an 8 wrap round to 6 and unlock")
            << Files{{1, "2147483647"}, {2, "2147483647"}, {3, "8"}} << QList<int>{} << 6 << false;
        // Twice -2147483648 is -4294967296, a whole turn of 32 bits, hence 0.
        QTest::newRow("the lowest value twice wraps to 0")
            << Files{{1, "-2147483648"}, {4, "-2147483648"}} << QList<int>{} << 0 << true;
        // 0xffffffff is read as hexadecimal and wraps to -1, like its five neighbours.
        QTest::newRow("-1 six times is -6, no unlock")
            << Files{{1, "-1"}, {2, "-1"}, {3, "-1"}, {4, "-1"}, {5, "-1"}, {6, "0xffffffff"}}
            << QList<int>{} << -6 << true;
        QTest::newRow("screen 2 marks follow the same rule while locked")
            << Files{{8, "1"}, {12, "1"}, {9, "2"}} << QList<int>{8, 12} << 0 << true;
    }
    void marksCountAndPadlocks() {
        QFETCH(Files, files);
        QFETCH(QList<int>, marked);
        QFETCH(int, count);
        QFETCH(bool, screen2Locked);
        launchWith(files);
        for (int p = 1; p <= 6; ++p) QCOMPARE(frameOf(p), marked.contains(p) ? 2 : 1);
        QCOMPARE(h->app().selection().totbintang1(), count);
        QVERIFY(h->tap("btnnextp_1"));
        for (int p = 7; p <= 12; ++p) {
            QCOMPARE(frameOf(p), marked.contains(p) ? 2 : 1);
            QCOMPARE(h->object(QStringLiteral("gembok_%1").arg(p)).visible(), screen2Locked);
            QCOMPARE(h->object(QStringLiteral("gembok_%1").arg(p)).scaleX() < 1,
                     true);  // popping in
        }
        // The scales above are read before any time passes; the tap below waits until the padlocks
        // have had time to grow.
        h->seconds(3);
        // A padlocked picture does not open: the padlock takes the tap.
        const auto point = h->stage().tapPoint(h->object(screen2Locked ? "gembok_9" : "btnkepc_9"));
        // Must come before the dereference: the point is empty when the object cannot be tapped.
        QVERIFY(point);
        h->stage().press(*point);
        h->stage().release(*point);
        QCOMPARE(h->label(), screen2Locked ? QStringLiteral("pilih2") : QStringLiteral("pc_9"));
    }

    void picture6sBackUsesTheCountOfTheVisitThatOpenedIt() {
        launchWith({{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "1"}});
        QCOMPARE(h->app().selection().totbintang1(), 6);
        h->seconds(0.5);
        QVERIFY(h->tap("btnkepc_6"));
        QVERIFY(h->tap("btnkembalipc_6"));
        QCOMPARE(h->label(), QStringLiteral("pilih2"));  // straight there, no interlude
        QVERIFY(!locked());
    }
};

QTEST_MAIN(SelectionScreensTest)
#include "tst_selection_screens.moc"
