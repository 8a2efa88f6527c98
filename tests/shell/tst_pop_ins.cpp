/*
 * Advances a clock by hand, ticks the stage and compares the scale a pop-in gives a clip with Qt's
 * own curve. A new scale is there to read only after the clock has advanced and the stage has then
 * ticked. The test functions and their data rows share one clock and stage, so time runs on from
 * one to the next.
 */
#include <QEasingCurve>
#include <QTest>

#include "ManualClock.h"
#include "PopIns.h"
#include "display/Clip.h"
#include "stage/Stage.h"

// The pop-in: 0 at once, the elastic curve with Qt's defaults, exactly the target at three
// seconds of clock time, whatever the frame rate.
class PopInsTest : public QObject {
    Q_OBJECT

    ManualClock clock_;
    Timeline timeline_{1};
    // Members are built in the order declared, so the clock and timeline stay above the stage, and
    // the stage above the pop-ins.
    Stage stage_{clock_, timeline_};
    PopIns popIns_{stage_};

private slots:
    void takesThreeSecondsAtAnyFrameRate_data() {
        QTest::addColumn<int>("fps");
        QTest::newRow("a slow phone at 7 fps") << 7;
        QTest::newRow("30 fps") << 30;
        QTest::newRow("60 fps") << 60;
        QTest::newRow("a 144 Hz screen") << 144;
    }
    void takesThreeSecondsAtAnyFrameRate() {
        QFETCH(int, fps);
        Clip button(QStringLiteral("b"));
        const double start = clock_.seconds();
        popIns_.popIn(button, 1.5);
        // No tick has run yet, so popIn itself must have set the zero.
        QCOMPARE(button.scaleX(), 0.0);
        QCOMPARE(button.scaleY(), 0.0);
        const QEasingCurve curve(QEasingCurve::OutElastic);
        double highest = 0;
        for (;;) {
            clock_.advance(1.0 / fps);
            stage_.tick();
            const double elapsed = clock_.seconds() - start;
            if (elapsed >= PopIns::kSeconds) {
                QCOMPARE(button.scaleX(), 1.5);
                QCOMPARE(button.scaleY(), 1.5);
                QVERIFY(!stage_.isAnimating());
                break;
            }
            QVERIFY(stage_.isAnimating());
            QCOMPARE(button.scaleX(), 1.5 * curve.valueForProgress(elapsed / PopIns::kSeconds));
            QCOMPARE(button.scaleY(), button.scaleX());
            highest = std::max(highest, button.scaleX());
        }
        if (fps >= 30) QVERIFY(highest > 1.5);  // it overshoots before it settles
    }

    void aNewPopInRestartsFromZero() {
        Clip button(QStringLiteral("b"));
        popIns_.popIn(button, 1.0);
        clock_.advance(2.0);
        stage_.tick();
        popIns_.popIn(button, 1.0);
        QCOMPARE(button.scaleX(), 0.0);
        clock_.advance(1.5);  // the first one's end has passed; it must not land now
        stage_.tick();
        // The second pop-in began 2 s after the first, so 1.5 of its 3 seconds have gone: progress
        // 0.5.
        QCOMPARE(button.scaleX(), QEasingCurve(QEasingCurve::OutElastic).valueForProgress(0.5));
        clock_.advance(1.5);
        stage_.tick();
        QCOMPARE(button.scaleX(), 1.0);
    }
};

QTEST_MAIN(PopInsTest)
#include "tst_pop_ins.moc"
