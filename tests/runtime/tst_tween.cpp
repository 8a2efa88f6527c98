#include <QEasingCurve>
#include <QTest>

#include "ManualClock.h"
#include "stage/Stage.h"

// The stage's animations: the start value at once, the elastic ease-out with Qt's defaults in
// between, exactly the end value once the duration has passed, by clock time and not by the
// number of ticks; a stopped one sets nothing more.
class TweenTest : public QObject {
    Q_OBJECT

    ManualClock clock_;
    Timeline timeline_{1};
    Stage stage_{clock_, timeline_};

    void tick(double seconds) {
        clock_.advance(seconds);
        stage_.tick();
    }

private slots:
    // A hidden window pauses the program's clock: a pop-in goes on from where it stood.
    void aPausedSteadyClockStandsAndGoesOnFromWhereItStood() {
        SteadyClock clock;
        clock.pause();
        const double at = clock.seconds();
        QElapsedTimer passing;
        passing.start();
        while (passing.nsecsElapsed() < 5'000'000) {
        }
        QCOMPARE(clock.seconds(), at);
        clock.resume();
        QVERIFY(clock.seconds() >= at);
        QVERIFY(clock.seconds() < at + 0.004);
    }

    void followsTheCurveByClockTime_data() {
        QTest::addColumn<int>("fps");
        QTest::newRow("7 fps") << 7;
        QTest::newRow("60 fps") << 60;
        QTest::newRow("144 fps") << 144;
    }
    void followsTheCurveByClockTime() {
        QFETCH(int, fps);
        double value = -1;
        const double start = clock_.seconds();
        stage_.animate([&](double v) { value = v; }, 10.0, 30.0, 2.0);
        QCOMPARE(value, 10.0);
        const QEasingCurve curve(QEasingCurve::OutElastic);
        while (clock_.seconds() - start < 2.0) {
            QVERIFY(stage_.isAnimating());
            tick(1.0 / fps);
            const double elapsed = clock_.seconds() - start;
            QCOMPARE(value,
                     elapsed >= 2.0 ? 30.0 : 10.0 + 20.0 * curve.valueForProgress(elapsed / 2.0));
        }
        QVERIFY(!stage_.isAnimating());
        tick(1.0);
        QCOMPARE(value, 30.0);
    }

    void aStoppedAnimationSetsNothingMore() {
        double value = -1;
        const auto tween = stage_.animate([&](double v) { value = v; }, 0.0, 1.0, 1.0);
        tick(0.5);
        const double halfway = value;
        QVERIFY(halfway > 0.0 && halfway != 1.0);
        tween->stop();
        QVERIFY(!stage_.isAnimating());
        tick(1.0);
        QCOMPARE(value, halfway);
    }
};

QTEST_MAIN(TweenTest)
#include "tst_tween.moc"
