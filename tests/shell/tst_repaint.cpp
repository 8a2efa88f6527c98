#include <QPainter>
#include <QTest>

#include "Harness.h"

// The window paints only what changed since its last frame; on the real screens, that comes
// to exactly the picture a whole repaint gives.
class RepaintTest : public QObject {
    Q_OBJECT

private slots:
    void paintingWhatChangedGivesTheWholePicture_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("letterboxed 1000x700") << QSize(1000, 700);
    }
    void paintingWhatChangedGivesTheWholePicture() {
        // The window paints only the damage over its last frame. Whenever things come to
        // rest, that must be exactly the picture a whole repaint gives: a part left unpainted
        // stays wrong. (While art scales, a clipped blit may sample a row apart.)
        QFETCH(QSize, size);
        Harness h;
        h.launch();
        QImage kept(size, QImage::Format_ARGB32_Premultiplied);
        auto paintDamage = [&] {
            const QRegion damage = h.stage().damage(size);
            if (damage.isEmpty()) return;
            QPainter painter(&kept);
            h.stage().render(painter, size, 1.0, damage);
        };
        auto atRest = [&](double seconds) {
            for (int i = 0; i < int(seconds * Stage::kTicksPerSecond); ++i) {
                h.frames(1);
                paintDamage();
            }
            QImage whole(size, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&whole);
            h.stage().render(painter, size);
            return kept == whole;
        };
        paintDamage();
        QVERIFY(atRest(5));  // the intro, then the title pops in
        h.app().timeline().move(QStringLiteral("pilih2"));
        QVERIFY(atRest(4));
        h.app().timeline().move(QStringLiteral("pc_1"));
        QVERIFY(atRest(4));
        QVERIFY(h.chooseShade(1) && h.tap(QStringLiteral("a1")) && h.tap(QStringLiteral("a2")));
        QVERIFY(atRest(0.1));
        QVERIFY(h.tap(QStringLiteral("btnok_1")));  // wrong: the message floats up and away
        QVERIFY(atRest(2));
        QVERIFY(h.colourByKey(1) && h.tap(QStringLiteral("btnok_1")));
        QCOMPARE(h.label(), QStringLiteral("hc_1"));
        QVERIFY(atRest(4));
    }
};

QTEST_MAIN(RepaintTest)
#include "tst_repaint.moc"
