#include <QPainter>
#include <QTest>

#include "AppFrames.h"
#include "Harness.h"
#include "PictureCatalogue.h"
#include "WhereHint.h"

// "Show me where" through the real app: after a swatch tap the regions that take the shade and
// are not right yet shimmer for a moment; nothing else changes, and the page is left as it was.
class WhereHintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    void open(int picture) {
        h->app().timeline().move(AppFrames::pageLabel(picture));
        h->frames(1);
    }
    QList<int> shown(int picture) {
        QList<int> regions;
        for (int k = 1; k <= PictureCatalogue::entry(picture).regionCount; ++k)
            if (h->object(QStringLiteral("a%1").arg(k)).sheen()) regions << k;
        return regions;
    }
    QList<int> flags(int picture) {
        QList<int> all;
        for (int k = 1; k <= PictureCatalogue::entry(picture).regionCount; ++k)
            all << h->app().coloringPage(picture).flag(k);
        return all;
    }
    QImage render() {
        QImage image(Stage::kDesignWidth, Stage::kDesignHeight,
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        h->stage().render(painter, image.size());
        return image;
    }
    QRect boxOf(const QString& path) {
        DisplayObject& object = h->object(path);
        return object.globalTransform().mapRect(object.contentBounds()).toAlignedRect();
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        h->launch();
        h->toTitle();
        h->seconds(3.1);  // the title's pop-in is over: what animates is the page's own
    }

    void theChosenShadeShowsWhereItGoes_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QList<int>>("right");  // regions coloured by the key first
        QTest::addColumn<QList<int>>("wrong");  // regions then tapped with shade 48
        QTest::addColumn<int>("shade");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("picture 1, shade 9, nothing coloured")
            << 1 << QList<int>{} << QList<int>{} << 9 << QList<int>{3, 9, 12, 15};
        QTest::newRow("picture 1, shade 9, a3 right already")
            << 1 << QList<int>{3} << QList<int>{} << 9 << QList<int>{9, 12, 15};
        QTest::newRow("picture 1, shade 39, one region")
            << 1 << QList<int>{} << QList<int>{} << 39 << QList<int>{6};
        QTest::newRow("picture 2, shade 37, a1 tinted black shows too")
            << 2 << QList<int>{} << QList<int>{1} << 37 << QList<int>{1, 2, 6};
        QTest::newRow("picture 2, shade 37, all of it right")
            << 2 << QList<int>{1, 2, 6} << QList<int>{} << 37 << QList<int>{};
        QTest::newRow("picture 2, a shade no region takes")
            << 2 << QList<int>{} << QList<int>{} << 1 << QList<int>{};
        QTest::newRow("picture 3, shade 11")
            << 3 << QList<int>{} << QList<int>{} << 11 << QList<int>{1, 4, 7, 8, 15};
        QTest::newRow("picture 12, shade 37, a6 tinted black")
            << 12 << QList<int>{} << QList<int>{6} << 37 << QList<int>{1, 6, 16};
    }
    void theChosenShadeShowsWhereItGoes() {
        QFETCH(int, picture);
        QFETCH(QList<int>, right);
        QFETCH(QList<int>, wrong);
        QFETCH(int, shade);
        QFETCH(QList<int>, expected);
        open(picture);
        for (int k : right)
            QVERIFY(h->chooseShade(PictureCatalogue::entry(picture).expectedShade(k)) &&
                    h->tap(QStringLiteral("a%1").arg(k)));
        for (int k : wrong) QVERIFY(h->chooseShade(48) && h->tap(QStringLiteral("a%1").arg(k)));
        h->seconds(WhereHint::kSeconds);
        const QList<int> before = flags(picture);
        const qsizetype sounds = h->sound.events.size();
        QVERIFY(h->chooseShade(shade));
        h->seconds(0.5);
        QCOMPARE(shown(picture), expected);
        h->seconds(WhereHint::kSeconds - 0.5 + 0.05);
        QCOMPARE(shown(picture), QList<int>{});
        QCOMPARE(flags(picture), before);
        // The pencil's and the swatch's balloon, and no sound of the hint's own.
        QCOMPARE(h->sound.events.size(), sounds + 2);
        QVERIFY(h->tap(QStringLiteral("btnok_%1").arg(picture)));
        QCOMPARE(h->app().coloringPage(picture).nilaibenar(), int(right.size()));
    }

    // A region found ends its hint at once; tinted wrong again, it shows at the next hint.
    void aRegionTintedWrongAgainShowsAgain() {
        open(2);
        QVERIFY(h->chooseShade(37));
        QVERIFY(h->tap("a1"));
        QCOMPARE(shown(2), (QList<int>{2, 6}));
        h->seconds(WhereHint::kSeconds);
        QVERIFY(h->chooseShade(6));
        QVERIFY(h->tap("a1"));
        QVERIFY(h->chooseShade(37));
        h->frames(1);
        QCOMPARE(shown(2), (QList<int>{1, 2, 6}));
    }

    // The chosen colour's blob and its number show it again, once the hint has ended.
    void theChosenColoursDisplayShowsItAgain_data() {
        QTest::addColumn<QString>("display");
        QTest::newRow("the blob") << "tempatwarna";
        QTest::newRow("the number") << "tempatnomor";
    }
    void theChosenColoursDisplayShowsItAgain() {
        QFETCH(QString, display);
        open(2);
        QVERIFY(h->chooseShade(13));
        h->seconds(WhereHint::kSeconds + 1);
        QCOMPARE(shown(2), QList<int>{});
        const qsizetype sounds = h->sound.events.size();
        QVERIFY(h->tap(display));
        QCOMPARE(shown(2), (QList<int>{4, 7}));
        QCOMPARE(h->sound.events.size(), sounds);
        QCOMPARE(h->app().coloringPage(2).palette().indeksKlik(), 13);
    }

    // What a child sees: the hinted regions change, the ink over them and every other pixel
    // stays, and once it is over the page is the page it was, to the pixel.
    void theHintChangesItsRegionsAloneAndLeavesThePageAsItWas() {
        open(3);
        QVERIFY(h->chooseShade(11));
        h->seconds(WhereHint::kSeconds + 1);
        const QImage before = render();
        QVERIFY(h->tap("tempatnomor"));
        h->seconds(0.6);
        const QImage during = render();
        QRegion hinted;
        for (int k : {1, 4, 7, 8, 15}) hinted += boxOf(QStringLiteral("a%1").arg(k));
        QHash<int, int> changedIn;
        int changedElsewhere = 0, inkChanged = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const QRgb a = before.pixel(x, y), b = during.pixel(x, y);
                // Outlines and numbers are drawn over the hint: at most their soft edges blend.
                if (qGray(a) < 60 && std::abs(qGray(a) - qGray(b)) > 8) ++inkChanged;
                if (a == b) continue;
                if (!hinted.contains(QPoint(x, y))) {
                    ++changedElsewhere;
                    continue;
                }
                DisplayObject* hit = h->stage().hitTest(QPointF(x + 0.5, y + 0.5));
                if (hit) ++changedIn[hit->name().mid(1).toInt()];
            }
        QCOMPARE(changedElsewhere, 0);
        QCOMPARE(inkChanged, 0);
        for (int k : {1, 4, 7, 8, 15})
            QVERIFY2(changedIn.value(k) > 400,
                     qPrintable(QStringLiteral("a%1: %2 pixels").arg(k).arg(changedIn.value(k))));
        // A pulse later, as strong as before: the bands have slid on, over the giraffe's body
        // (a1, painted in several bands of the stage) as over the small regions.
        h->seconds(0.6);
        const QImage later = render();
        QHash<int, int> slidIn;
        for (int y = 0; y < later.height(); ++y)
            for (int x = 0; x < later.width(); ++x)
                if (later.pixel(x, y) != during.pixel(x, y))
                    if (DisplayObject* hit = h->stage().hitTest(QPointF(x + 0.5, y + 0.5)))
                        ++slidIn[hit->name().mid(1).toInt()];
        for (int k : {1, 4, 7, 8, 15})
            QVERIFY2(slidIn.value(k) > 200,
                     qPrintable(QStringLiteral("a%1: %2 pixels").arg(k).arg(slidIn.value(k))));
        h->seconds(WhereHint::kSeconds);
        QVERIFY(render() == before);
    }

    // Nothing ticks or repaints for the hint once it is over.
    void theHintCostsNothingOnceOver() {
        open(2);
        const QSize size(1280, 720);
        QVERIFY(h->chooseShade(37));
        QVERIFY(h->stage().isAnimating());
        h->seconds(WhereHint::kSeconds + 0.05);
        render();
        QVERIFY(!h->stage().isAnimating());
        h->frames(1);
        QVERIFY(!h->stage().needsRedraw(size));
    }

    // Leaving the page while it shows ends it: the page comes back as it was left.
    void leavingThePageEndsIt() {
        open(2);
        QVERIFY(h->chooseShade(37));
        h->seconds(0.3);
        QVERIFY(h->tap("btnkembalipc_2"));
        open(2);
        QCOMPARE(shown(2), QList<int>{});
        QVERIFY(!h->app().coloringPage(2).hint().showing(h->object("a1")));
    }
};

QTEST_MAIN(WhereHintTest)
#include "tst_where_hint.moc"
