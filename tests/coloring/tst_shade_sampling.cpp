/*
 * Checks two free functions as data-driven tests: getcolor, which turns a touch on a swatch into
 * hex text, and tintOf, which turns such text into an RGB number. QTest runs each test slot once
 * per row of its _data slot, so a new case needs only a new row. The getcolor rows depend on the
 * art and size of swatch.svg, loaded afresh for each row.
 */
#include <QTest>

#include "ShadeSampling.h"
#include "layout/Layout.h"

// QTest keeps column values by meta-type, so ColorText needs one to be a column in tintOf_data.
Q_DECLARE_METATYPE(ColorText)

// Reading a swatch's colour from its own art: snapshot size by displayed size, truncation
// toward zero, white where the art is transparent, 0 outside the snapshot.
class ShadeSamplingTest : public QObject {
    Q_OBJECT

private slots:
    void getcolor_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("touch");
        QTest::addColumn<QString>("color");
        // Expected text is lower-case hex without leading zeros: 0x00ff00 reads "ff00".
        QTest::newRow("a pure green pixel: column 12, row 3")
            << 1.0 << QPointF(12.7, 3.2) << "ff00";
        QTest::newRow("black is a lone 0") << 1.0 << QPointF(30.5, 3.9) << "0";
        QTest::newRow("pure blue") << 1.0 << QPointF(5, 5) << "ff";
        // Flooring would give column -1 here, and so "0".
        QTest::newRow("-0.4 truncates to the first column") << 1.0 << QPointF(-0.4, 5) << "ff";
        QTest::newRow("-1.2 lies outside, though art is there") << 1.0 << QPointF(-1.2, 5) << "0";
        QTest::newRow("above the origin lies outside") << 1.0 << QPointF(5, -1.5) << "0";
        QTest::newRow("transparent art reads white") << 1.0 << QPointF(25, 20) << "ffffff";
        QTest::newRow("beyond the art, inside the snapshot: white")
            << 1.0 << QPointF(37, 5) << "ffffff";
        QTest::newRow("column 40 of a 40-wide snapshot") << 1.0 << QPointF(40.2, 5) << "0";
        QTest::newRow("row 30 of a 30-high snapshot") << 1.0 << QPointF(5, 30) << "0";
        // 40.9 * 0.5 = 20.45 leaves 20 columns, so column 25 is outside.
        QTest::newRow("scaled down, the right part is cut off") << 0.5 << QPointF(25, 5) << "0";
        QTest::newRow("scaled down, the left part still reads") << 0.5 << QPointF(5, 5) << "ff";
        // 40.9 * 2 = 81.8 gives 81 columns, so 60 is inside, but the art is drawn unscaled and
        // ends before it.
        QTest::newRow("scaled up, a white margin") << 2.0 << QPointF(60, 5) << "ffffff";
        // 40.9 * 0.02 = 0.818 truncates to a width of 0.
        QTest::newRow("smaller than a pixel: no snapshot, black")
            << 0.02 << QPointF(0.5, 0.5) << "0";
    }
    void getcolor() {
        QFETCH(double, scale);
        QFETCH(QPointF, touch);
        QFETCH(QString, color);
        const Layout layout = Layout::load(QStringLiteral(TEST_DATA_DIR "/swatch.svg"));
        Clip& swatch = layout.get<Clip>(QStringLiteral("swatch"));
        // The rows' limits rest on these sizes: 40.9 truncates to 40 columns, where rounding would
        // let column 40 in.
        QCOMPARE(swatch.width(), 40.9);
        QCOMPARE(swatch.height(), 30.2);
        swatch.setScaleX(scale);
        swatch.setScaleY(scale);
        swatch.setTint(QColor(Qt::yellow));  // the object's own tint is not part of its art
        // Without the :: the name would find this test slot, not the function under test.
        QCOMPARE(::getcolor(swatch, touch), color);
    }

    void tintOf_data() {
        QTest::addColumn<ColorText>("text");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("no colour chosen gives black") << ColorText() << 0x000000u;
        QTest::newRow("0") << ColorText("0") << 0x000000u;
        QTest::newRow("ff00 is pure green") << ColorText("ff00") << 0x00ff00u;
        QTest::newRow("ff is pure blue") << ColorText("ff") << 0x0000ffu;
        QTest::newRow("a palette shade") << ColorText("2b7fe0") << 0x2b7fe0u;
        QTest::newRow("white") << ColorText("ffffff") << 0xffffffu;
    }
    void tintOf() {
        QFETCH(ColorText, text);
        QFETCH(uint, rgb);
        // The whole number is compared, so the bits above the 24 of RGB must be zero.
        QCOMPARE(uint(::tintOf(text)), rgb);
    }
};

QTEST_MAIN(ShadeSamplingTest)
#include "tst_shade_sampling.moc"
