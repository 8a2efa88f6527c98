#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include "TreeStage.h"
#include "display/Clip.h"
#include "display/RenderContext.h"
#include "display/Shape.h"
#include "stage/StageOverlay.h"

namespace {

// An advert in the ad network's place: once shown, it takes every press.
class AdvertOverlay : public StageOverlay {
public:
    bool shown = false;
    bool hides = false;  // over the whole screen
    int presses = 0;
    void draw(QPainter&) const override {}
    QRectF bounds() const override { return {}; }
    bool hidesScreen() const override { return hides; }
    bool capturesInput() const override { return shown; }
    void press(QPointF) override { ++presses; }
    void release(QPointF) override {}
    bool keyDown(KeyEvent&) override { return false; }
    bool update(double) override { return false; }
    quint64 revision() const override { return 0; }
};

}  // namespace

// The display tree's rules: taps on drawn pixels, topmost first, innermost tappable object;
// handlers by key in attach order; letterboxed rendering at any size; nothing redrawn when
// nothing changed.
class StageTest : public QObject {
    Q_OBJECT

    TreeStage tree_;

    Stage& stage() { return *tree_.stage; }
    template <class T>
    T& get(const char* path) {
        return tree_.get<T>(path);
    }
    QString hitName(QPointF p) {
        DisplayObject* hit = stage().hitTest(p);
        return hit ? hit->name() : QString();
    }
    void tapAt(QPointF p) {
        stage().press(p);
        stage().release(p);
    }
    QImage renderAt(QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        stage().render(painter, size);
        return image;
    }

    static void knowExtents(const DisplayObject& tree) {
        for (const auto& child : tree.children()) {
            child->contentBounds();
            knowExtents(*child);
        }
    }

    // Two copies of the tree on frames 1 and 2 (labelled "two") of a stopped timeline, on a
    // stage of their own: a tap on screen one's card moves to two, and its echoes follow.
    struct TwoScreens {
        Layout one = Layout::load(QStringLiteral(TEST_DATA_DIR "/tree.svg"));
        Layout two = one.copy();
        Timeline timeline{2};
        ManualClock clock;
        Stage stage{clock, timeline};
        TwoScreens() {
            timeline.addLabel(QStringLiteral("two"), 2);
            timeline.addScene(1, 1, one.root());
            timeline.addScene(2, 2, two.root());
            timeline.start();
            timeline.stop();
        }
    };

    // The pixels `stage` paints at `size`, as the window has them.
    struct Output {
        Stage& stage;
        QImage image;
        Output(Stage& stage, QSize size)
            : stage(stage), image(size, QImage::Format_ARGB32_Premultiplied) {}
        void render() {
            QPainter painter(&image);
            stage.render(painter, image.size());
        }
    };

    // Every thread of Qt's pool kept busy until now() or the end of the scope, a failed check's
    // too: work started there waits, whatever the machine's speed.
    struct PoolHeld {
        QThreadPool& pool = *QThreadPool::globalInstance();
        QSemaphore held;
        PoolHeld() {
            for (int t = 0; t < pool.maxThreadCount(); ++t) pool.start([this] { held.acquire(); });
        }
        void now() {
            held.release(pool.maxThreadCount() - held.available());
            pool.waitForDone();
        }
        ~PoolHeld() { now(); }
    };

private slots:
    void init() { tree_.load(QStringLiteral("tree.svg")); }

    void anObjectDrawnAsOnePictureLooksAsItsArtDoes() {
        Clip& card = get<Clip>("card");
        auto differingPixels = [](const QImage& a, const QImage& b) {
            int count = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                    if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                            std::abs(p.blue() - q.blue()) >
                        24)
                        ++count;
                }
            return count;
        };
        const QSize size(960, 540);
        for (const int frame : {1, 2}) {
            card.setDrawnAsOne(false);
            card.gotoAndStop(frame);
            const QImage apart = renderAt(size);
            card.setDrawnAsOne(true);
            // Drawn once as one picture of frame 1, then changed inside: the picture follows.
            if (frame == 2) {
                card.gotoAndStop(1);
                renderAt(size);
                card.gotoAndStop(2);
            }
            QVERIFY2(differingPixels(apart, renderAt(size)) < 40,
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }

    void hitTestFollowsDrawnArt_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("cardFrame");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the ring's stroke") << QPointF(120, 200) << 1 << "ring";
        QTest::newRow("the ring's hole is not the ring") << QPointF(200, 200) << 1 << "";
        QTest::newRow("the topmost clip wins") << QPointF(270, 200) << 1 << "cover";
        QTest::newRow("half-transparent art still takes taps") << QPointF(245, 140) << 1 << "cover";
        QTest::newRow("unnamed outlines above a region let taps through")
            << QPointF(1000, 500) << 1 << "a1";
        QTest::newRow("unnamed numbers above a region let taps through")
            << QPointF(1000, 460) << 1 << "a1";
        QTest::newRow("a clip's art on every frame") << QPointF(660, 280) << 1 << "card";
        QTest::newRow("the innermost tappable object wins") << QPointF(660, 280) << 2 << "star";
        QTest::newRow("a hidden clip takes no taps") << QPointF(440, 60) << 1 << "";
        QTest::newRow("a text field takes no taps") << QPointF(425, 95) << 1 << "";
        QTest::newRow("a button") << QPointF(200, 560) << 1 << "go";
        QTest::newRow("outside the design area") << QPointF(-5, 200) << 1 << "";
    }
    void hitTestFollowsDrawnArt() {
        QFETCH(QPointF, point);
        QFETCH(int, cardFrame);
        QFETCH(QString, expected);
        get<Clip>("card").gotoAndStop(cardFrame);
        QCOMPARE(hitName(point), expected);
    }

    void tapsNeedPressAndReleaseOnOneObject() {
        QList<QPointF> taps;
        get<Clip>("card").addTapHandler(QStringLiteral("t"),
                                        [&](const TapEvent& e) { taps << e.local; });
        tapAt(QPointF(620, 310));
        QCOMPARE(taps,
                 QList<QPointF>{QPointF(10, 5)});  // own coordinates: card is at 600,300, scale 2
        stage().press(QPointF(620, 310));
        stage().release(QPointF(120, 200));  // released on the ring
        stage().press(QPointF(120, 200));
        stage().release(QPointF(620, 310));  // pressed elsewhere
        QCOMPARE(taps.size(), 1);
    }

    // A tap on the card of screen one moves to screen two, whose card lies under the same
    // spot (and, in some rows, shows an advert): what the finger does next, and when.
    void anEchoReachesNeitherTheNextScreenNorAnOverlay_data() {
        QTest::addColumn<double>("gap");  // seconds from the moving tap's release to the press
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("advert");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("at once, on the spot") << 0.0 << QPointF() << false << false;
        QTest::newRow("after 0.59 s") << 0.59 << QPointF() << false << false;
        QTest::newRow("after 0.61 s") << 0.61 << QPointF() << false << true;
        QTest::newRow("119 px off after 0.3 s") << 0.3 << QPointF(119, 0) << false << false;
        QTest::newRow("121 px off after 0.3 s") << 0.3 << QPointF(121, 0) << false << true;
        QTest::newRow("on the advert the tap showed, after 0.3 s")
            << 0.3 << QPointF() << true << false;
        QTest::newRow("on the advert the tap showed, after 0.7 s")
            << 0.7 << QPointF() << true << true;
    }
    void anEchoReachesNeitherTheNextScreenNorAnOverlay() {
        QFETCH(double, gap);
        QFETCH(QPointF, offset);
        QFETCH(bool, advert);
        QFETCH(bool, reaches);
        TwoScreens screens;
        Layout &one = screens.one, &two = screens.two;
        Timeline& timeline = screens.timeline;
        ManualClock& clock = screens.clock;
        Stage& stage = screens.stage;
        AdvertOverlay overlay;
        stage.addOverlay(overlay);
        one.get<Clip>(QStringLiteral("card"))
            .addTapHandler(QStringLiteral("t"), [&](const TapEvent&) {
                overlay.shown = advert;
                timeline.move(QStringLiteral("two"));
            });
        int taps = 0;
        two.get<Clip>(QStringLiteral("card"))
            .addTapHandler(QStringLiteral("t"), [&](const TapEvent&) { ++taps; });
        const QPointF spot(510, 300);  // the card's left end: it reaches 200 px to the right
        stage.press(spot);
        stage.release(spot);
        QCOMPARE(timeline.currentFrame(), 2);
        clock.advance(gap);
        stage.press(spot + offset);
        stage.release(spot + offset);
        QCOMPARE(advert ? overlay.presses : taps, reaches ? 1 : 0);
        // A burst goes on from its echoes: again on the spot, 0.3 s after an echo and within the
        // second after the move.
        if (!reaches && !advert) {
            clock.advance(0.3);
            stage.press(spot);
            stage.release(spot);
            QCOMPARE(taps, 0);
        }
    }

    // A child goes on tapping at the spot after the tap that moved to screen two: the burst is
    // swallowed for a quick double or triple tap, and never past a second after the move.
    void hammeringIsHeardWithinASecond_data() {
        QTest::addColumn<QList<double>>("gaps");   // seconds before each further tap
        QTest::addColumn<int>("heard");            // taps that reached screen two's card
        QTest::addColumn<double>("firstHeardAt");  // seconds after the move; -1 for none
        QTest::newRow("twice 0.3 s apart") << QList<double>{0.3, 0.3} << 0 << -1.0;
        QTest::newRow("every 0.45 s, six times")
            << QList<double>{0.45, 0.45, 0.45, 0.45, 0.45, 0.45} << 4 << 1.35;
        QTest::newRow("every 0.55 s, eight times") << QList<double>(8, 0.55) << 7 << 1.1;
        QTest::newRow("every 0.3 s, six times") << QList<double>(6, 0.3) << 3 << 1.2;
        QTest::newRow("every 0.15 s, twelve times") << QList<double>(12, 0.15) << 6 << 1.05;
        QTest::newRow("a pause of 0.7 s ends the burst")
            << QList<double>{0.3, 0.3, 0.7} << 1 << 1.3;
    }
    void hammeringIsHeardWithinASecond() {
        QFETCH(QList<double>, gaps);
        QFETCH(int, heard);
        QFETCH(double, firstHeardAt);
        TwoScreens screens;
        Layout &one = screens.one, &two = screens.two;
        Timeline& timeline = screens.timeline;
        ManualClock& clock = screens.clock;
        Stage& stage = screens.stage;
        one.get<Clip>(QStringLiteral("card"))
            .addTapHandler(QStringLiteral("t"),
                           [&](const TapEvent&) { timeline.move(QStringLiteral("two")); });
        QList<double> heardAt;
        const double movedAt = clock.seconds();
        two.get<Clip>(QStringLiteral("card"))
            .addTapHandler(QStringLiteral("t"),
                           [&](const TapEvent&) { heardAt << clock.seconds() - movedAt; });
        const QPointF spot(510, 300);
        stage.press(spot);
        stage.release(spot);
        for (double gap : gaps) {
            clock.advance(gap);
            stage.press(spot);
            stage.release(spot);
        }
        QCOMPARE(heardAt.size(), heard);
        QCOMPARE(heardAt.value(0, -1.0), firstHeardAt);
    }

    void handlersAttachOncePerKeyAndRunInOrder() {
        QStringList ran;
        Clip& ring = get<Clip>("ring");
        for (int entry = 0; entry < 5; ++entry) {  // a screen entered five times
            ring.addTapHandler(QStringLiteral("first"), [&](const TapEvent&) { ran << "first"; });
            ring.addTapHandler(QStringLiteral("second"), [&](const TapEvent&) {
                ran << "second";
                ring.addTapHandler(QStringLiteral("late"), [&](const TapEvent&) { ran << "late"; });
            });
        }
        tapAt(QPointF(120, 200));
        QCOMPARE(ran, (QStringList{"first", "second"}));
        ring.removeTapHandler(QStringLiteral("first"));
        tapAt(QPointF(120, 200));
        QCOMPARE(ran, (QStringList{"first", "second", "second", "late"}));
    }

    void aButtonShowsItsDownLookWhilePressed() {
        Button& go = get<Button>("go");
        const QPoint at = Stage::toOutput(QPointF(200, 525), QSize(1280, 720)).toPoint();
        QCOMPARE(renderAt(QSize(1280, 720)).pixelColor(at), QColor(0xff7b6b));
        stage().press(QPointF(200, 560));
        QVERIFY(go.isPressed());
        QCOMPARE(renderAt(QSize(1280, 720)).pixelColor(at), QColor(0xc0392b));
        stage().release(QPointF(900, 100));
        QVERIFY(!go.isPressed());
    }

    void aReleaseIsJudgedByTheUpLook() {
        // (143, 560) is on the up look's edge, outside the smaller down look.
        Button& go = get<Button>("go");
        int taps = 0;
        go.addTapHandler(QStringLiteral("t"), [&](const TapEvent&) { ++taps; });
        stage().press(QPointF(200, 560));
        QCOMPARE(stage().hitTest(QPointF(143, 560)), nullptr);
        QCOMPARE(stage().hitTestOnRelease(QPointF(143, 560), &go), &go);
        QCOMPARE(stage().hitTestOnRelease(QPointF(900, 100), &go), nullptr);
        QVERIFY(go.isPressed());  // asking changed nothing
        stage().release(QPointF(143, 560));
        QCOMPARE(taps, 1);
    }

    void rendersLetterboxedAtAnySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << QSize(1280, 720);
        QTest::newRow("half") << QSize(640, 360);
        QTest::newRow("full HD") << QSize(1920, 1080);
        QTest::newRow("tall window") << QSize(1000, 1000);
        QTest::newRow("wide window") << QSize(2000, 600);
    }
    void rendersLetterboxedAtAnySize() {
        QFETCH(QSize, size);
        const QImage image = renderAt(size);
        auto at = [&](double x, double y) {
            return image.pixelColor(Stage::toOutput({x, y}, size).toPoint());
        };
        QCOMPARE(at(1100, 120), QColor(0xffd84d));  // the sun
        QCOMPARE(at(1000, 580), QColor(0xffffff));  // region a1
        const QPointF topLeft = Stage::toOutput({0, 0}, size);
        if (topLeft.y() >= 2) QCOMPARE(image.pixelColor(size.width() / 2, 0), QColor(0x2b233d));
        if (topLeft.x() >= 2) QCOMPARE(image.pixelColor(0, size.height() / 2), QColor(0x2b233d));
    }

    // A phone held upright: the screen stands a quarter turn clockwise, its top along the
    // output's right edge, at the scale that fills the output's long side.
    void anUprightOutputTurnsTheScreenToFillItsLongSide_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("sun");     // where the sun's centre (1100, 120) is drawn
        QTest::addColumn<QPoint>("region");  // where a point of a1, (1000, 580), is drawn
        QTest::addColumn<int>("bar");        // height of the backdrop above and below it
        QTest::newRow("a window of 720x1280")
            << QSize(720, 1280) << QPoint(600, 1100) << QPoint(140, 1000) << 0;
        QTest::newRow("a phone of 1080x2400 held upright")
            << QSize(1080, 2400) << QPoint(900, 1890) << QPoint(210, 1740) << 240;
    }
    void anUprightOutputTurnsTheScreenToFillItsLongSide() {
        QFETCH(QSize, size);
        QFETCH(QPoint, sun);
        QFETCH(QPoint, region);
        QFETCH(int, bar);
        QCOMPARE(Stage::toOutput({1100, 120}, size).toPoint(), sun);
        QCOMPARE(Stage::toDesign(sun, size), QPointF(1100, 120));
        const QImage image = renderAt(size);
        QCOMPARE(image.pixelColor(sun), QColor(0xffd84d));
        QCOMPARE(image.pixelColor(region), QColor(0xffffff));
        // Filled from side to side, and along the long side but for the bars.
        QCOMPARE_NE(image.pixelColor(1, size.height() / 2), Stage::kBackdrop);
        QCOMPARE_NE(image.pixelColor(size.width() - 2, bar + 1), Stage::kBackdrop);
        QCOMPARE_NE(image.pixelColor(size.width() / 2, size.height() - bar - 2), Stage::kBackdrop);
        if (bar) QCOMPARE(image.pixelColor(size.width() / 2, bar / 2), Stage::kBackdrop);
        // A tap where the region is drawn reaches it, and a changed region is redrawn there.
        auto& a1 = get<Clip>("a1");
        int taps = 0;
        a1.addTapHandler(QStringLiteral("t"), [&](const TapEvent&) { ++taps; });
        tapAt(Stage::toDesign(region, size));
        QCOMPARE(taps, 1);
        a1.setTint(QColor(0x3d8bff));
        QVERIFY(stage().damage(size).contains(region));
        QCOMPARE(renderAt(size).pixelColor(region), QColor(0x3d8bff));
    }

    void anyOutputBeyondTheLargestScaleShowsTheScreenAtIt_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("topLeft");  // of the screen in the output
        QTest::addColumn<double>("scale");
        QTest::newRow("an 8K display is filled") << QSize(7680, 4320) << QPointF(0, 0) << 6.0;
        QTest::newRow("a window 32767 pixels square")
            << QSize(32767, 32767) << QPointF(12543, 14223) << 6.0;
        QTest::newRow("a window 32767 wide and 720 high")
            << QSize(32767, 720) << QPointF(15743, 0) << 1.0;
    }
    void anyOutputBeyondTheLargestScaleShowsTheScreenAtIt() {
        QFETCH(QSize, size);
        QFETCH(QPointF, topLeft);
        QFETCH(double, scale);
        QCOMPARE(Stage::toOutput({0, 0}, size), topLeft);
        QCOMPARE(Stage::toOutput({1280, 720}, size), topLeft + QPointF(1280, 720) * scale);
        QCOMPARE(Stage::toDesign(topLeft + QPointF(600, 60) * scale, size), QPointF(600, 60));
        // Drawn as the window paints a part of a huge output: the sun shows where it stands.
        const QPoint sun = Stage::toOutput({1100, 120}, size).toPoint();
        QImage part(64, 64, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&part);
            painter.translate(-(sun - QPoint(32, 32)));
            stage().render(painter, size, 1.0, QRect(sun - QPoint(32, 32), QSize(64, 64)));
        }
        QCOMPARE(part.pixelColor(32, 32), QColor(0xffd84d));
    }

    void aHighDensityScreenGetsArtRasterisedForItsPixels() {
        // A 1280x720 window on a screen of two device pixels per point shows exactly what a
        // 2560x1440 window shows: the art is rasterised for the device, not scaled up.
        QImage dense(2560, 1440, QImage::Format_ARGB32_Premultiplied);
        dense.setDevicePixelRatio(2.0);
        {
            QPainter painter(&dense);
            stage().render(painter, QSize(1280, 720), 2.0);
        }
        dense.setDevicePixelRatio(1.0);
        QCOMPARE(dense, renderAt(QSize(2560, 1440)));
    }

    void aStillFrameNeedsNoRedraw() {
        const QSize size(1280, 720);
        renderAt(size);
        QVERIFY(!stage().needsRedraw(size));
        QVERIFY(stage().needsRedraw(QSize(800, 600)));
        get<Clip>("ring").setVisible(false);
        QVERIFY(stage().needsRedraw(size));
        renderAt(size);
        get<Clip>("ring").setVisible(false);  // no change
        QVERIFY(!stage().needsRedraw(size));
    }

    // A tree about to be destroyed is let go: its rasters go at once, and the next render,
    // which must not reach into the tree, paints the whole output anew.
    void aTreeLetGoHoldsNoRastersAndIsNotDrawnAgain() {
        const QSize size(1280, 720);
        const QImage before = renderAt(size);
        const auto& art = static_cast<const Shape&>(*get<Clip>("a1").children().front());
        QVERIFY(art.holdsRaster());
        QVERIFY(!stage().needsRedraw(size));
        tree_.timeline->removeScene(1);
        stage().letGo(tree_.layout->root());
        QVERIFY(!art.holdsRaster());
        QVERIFY(stage().needsRedraw(size));
        tree_.layout.reset();
        const QImage after = renderAt(size);
        QCOMPARE(after.pixelColor(640, 360), Stage::kBackdrop);
        QVERIFY(after != before);
    }

    void aTintColoursArtAndKeepsItsShape() {
        Clip& a1 = get<Clip>("a1");
        const QColor besideBefore = renderAt(QSize(1280, 720)).pixelColor(880, 580);
        a1.setTint(QColor(0x4cbf56));
        const QImage image = renderAt(QSize(1280, 720));
        QCOMPARE(image.pixelColor(1000, 580), QColor(0x4cbf56));
        QCOMPARE(image.pixelColor(1000, 500), QColor(0x3a2e4f));  // the outline stays on top
        QCOMPARE(image.pixelColor(880, 580), besideBefore);       // nothing outside the region
    }

    void aTintColoursOnlyTheArtTinted_data() {
        QTest::addColumn<bool>("othersFirst");
        QTest::newRow("art another shape draws already") << true;
        QTest::newRow("art another shape draws later") << false;
    }

    void aTintColoursOnlyTheArtTinted() {
        // Shapes of the same art share one raster; the tinted one must not colour the others.
        QFETCH(bool, othersFirst);
        const QByteArray art(
            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
            "<g id='content'><rect width='40' height='40' fill='#e53935'/></g></svg>");
        Clip holder(QStringLiteral("holder"));
        auto& tinted = holder.addChild(std::make_unique<Shape>(art));
        auto& other = holder.addChild(std::make_unique<Shape>(art));
        other.setPosition({40, 0});
        other.setVisible(othersFirst);
        QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
        auto draw = [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            RenderContext(1.0).drawChild(painter, holder);
        };
        draw();
        tinted.setTint(QColor(0x4cbf56));
        draw();
        other.setVisible(true);
        draw();
        QCOMPARE(image.pixelColor(20, 20), QColor(0x4cbf56));
        QCOMPARE(image.pixelColor(60, 20), QColor(0xe53935));
    }

    void aClipOfFacesKeepsTheFacesItLeft_data() {
        QTest::addColumn<bool>("faces");
        QTest::newRow("an animation lets go of the frames it has left") << false;
        QTest::newRow("faces picked among stay rasterised") << true;
    }

    void aClipOfFacesKeepsTheFacesItLeft() {
        QFETCH(bool, faces);
        Clip clip(QStringLiteral("holder"));
        std::vector<const Shape*> frames;
        for (const char* fill : {"#e53935", "#43a047", "#1e88e5"}) {
            auto frame = std::make_unique<Shape>(
                QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                           "<g id='content'><rect width='40' height='40' fill='") +
                fill + "'/></g></svg>");
            frames.push_back(frame.get());
            clip.addFrame(std::move(frame));
        }
        if (faces) clip.keepFrames();
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        for (const int frame : {1, 2, 3}) {
            clip.gotoAndStop(frame);
            RenderContext(1.0).drawChild(painter, clip);
            QVERIFY(frames[size_t(frame - 1)]->holdsRaster());
        }
        QCOMPARE(frames[0]->holdsRaster(), faces);
        QVERIFY(frames[1]->holdsRaster());
    }

    // Art marked to be rasterised ahead is made while hidden, in every frame, one shape's
    // reading or raster at a time, at the scale and in the tint it is drawn with; art that
    // answers taps is tested on that raster: showing or tapping it then makes nothing anew.
    // Nothing is made for a change not drawn yet, at another size, or for unmarked art.
    void artRasterisedAheadShowsAndTapsWithoutRasterising() {
        const QSize size(1920, 1080);  // drawn at 1.5, the card at twice that
        Clip& card = get<Clip>("card");
        Clip& box = get<Clip>("hidden_box");
        Clip& ring = get<Clip>("ring");
        Clip& cover = get<Clip>("cover");
        card.setRasterisedAhead();
        box.setRasterisedAhead();
        ring.setRasterisedAhead();
        ring.addTapHandler(QStringLiteral("t"), [](const TapEvent&) {});
        box.setTint(QColor(0x22, 0x88, 0x44));
        cover.setVisible(false);
        renderAt(size);
        const quint64 drawn = Shape::rastersMade();
        box.setPosition(box.position() + QPointF(1, 0));
        QVERIFY(!stage().prepare(size));
        renderAt(size);
        QVERIFY(!stage().prepare(QSize(1280, 720)));
        QCOMPARE(Shape::rastersMade(), drawn);
        int slices = 0;
        while (stage().prepare(size)) QVERIFY(++slices < 20);
        // Read and rasterise the card's second frame, read, rasterise and tint the box.
        QCOMPARE(slices, 4);
        QCOMPARE(Shape::rastersMade(), drawn + 3);
        const auto& coverArt = static_cast<const Shape&>(*cover.children().front());
        QVERIFY(!coverArt.holdsRaster());
        box.setVisible(true);
        card.gotoAndStop(2);
        renderAt(size);
        tapAt(QPointF(120, 200));
        QCOMPARE(Shape::rastersMade(), drawn + 3);
    }

    // The first frame of a screen a tap leads to is made while the app waits, one slice at a
    // time, so the tap's new screen is drawn from rasters already made; what it shares with
    // the screen on show (here all its art but a tint) is not made twice. After the change the
    // screen left lets go of its rasters, and its own screens ahead are not made again.
    void theScreenAheadIsDrawnFromRastersMadeWhileIdle() {
        TwoScreens screens;
        Stage& stage = screens.stage;
        const QSize size(1280, 720);
        const Clip& two = screens.two.root();
        screens.two.get<Clip>(QStringLiteral("ring")).setTint(QColor(0x22, 0x88, 0x44));
        stage.setScreensAhead([&](const Clip& screen) {
            return &screen == &screens.one.root() ? std::vector{&screens.two.root()}
                                                  : std::vector<Clip*>{};
        });
        Output output(stage, size);
        output.render();
        const auto& ringArt = static_cast<const Shape&>(
            *screens.one.get<Clip>(QStringLiteral("ring")).children().front());
        QVERIFY(ringArt.holdsRaster());
        const quint64 drawn = Shape::rastersMade();
        int slices = 0;
        while (stage.prepare(size)) QVERIFY(++slices < 40);
        QVERIFY(slices > 0);
        // Only the ring's tint is new.
        QCOMPARE(Shape::rastersMade(), drawn + 1);
        screens.timeline.move(QStringLiteral("two"));
        output.render();
        QCOMPARE(Shape::rastersMade(), drawn + 1);
        QCOMPARE(output.image.pixelColor(120, 200), QColor(0x22, 0x88, 0x44));
        QVERIFY(ringArt.holdsRaster());
        QVERIFY(!stage.prepare(size));
        QVERIFY(!ringArt.holdsRaster());
        QVERIFY(static_cast<const Shape&>(*two.find(QStringLiteral("ring"))->children().front())
                    .holdsRaster());
    }

    // While the screen on show animates, the art of the screen ahead is rasterised on another
    // thread, all of it in one go: a slice only starts it or takes it in, and the new screen is
    // drawn without rasterising once it is in. A tap before the slice that would take it in
    // has the new screen drawn from it all the same, not from art read and rasterised again.
    void whileTheScreenAnimatesTheScreenAheadIsRasterisedBehind() {
        for (const bool tapBeforeTakingIn : {false, true}) {
            Shape::dropUnusedRasters();  // the same art, made again
            TwoScreens screens;
            Stage& stage = screens.stage;
            const QSize size(1280, 720);
            // Its extent given, as a compiled layout gives it: only rasterising parses it.
            auto ownArt = [&screens](const char* rect, QRectF bounds) {
                auto own = std::make_unique<Shape>(
                    "<svg xmlns='http://www.w3.org/2000/svg' width='1280' height='720'>"
                    "<g id='content'>" +
                        QByteArray(rect) + "</g></svg>",
                    std::nullopt, bounds);
                const Shape& art = *own;
                screens.two.root().addChild(std::move(own));
                return &art;
            };
            const Shape& art =
                *ownArt("<rect x='600' y='300' width='400' height='300' fill='#1e88e5'/>",
                        QRectF(600, 300, 400, 300));
            const Shape& more = *ownArt("<circle cx='200' cy='600' r='50' fill='#43a047'/>",
                                        QRectF(150, 550, 100, 100));
            stage.setScreensAhead([&](const Clip& screen) {
                return &screen == &screens.one.root() ? std::vector{&screens.two.root()}
                                                      : std::vector<Clip*>{};
            });
            Output output(stage, size);
            output.render();
            stage.animate([](double) {}, 0, 1, 60);
            // Every thread of the pool held, so the raster waits for one: nothing of it can be
            // made in a slice, whatever the machine's speed.
            PoolHeld release;
            int slices = 0;
            while (!Shape::rasterisingBehind() && stage.prepare(size)) QVERIFY(++slices < 40);
            QVERIFY(Shape::rasterisingBehind());
            QVERIFY(!art.holdsRaster());
            QVERIFY(!stage.prepare(size));  // waits for it
            release.now();
            const quint64 before = Shape::rastersMade();
            // Done, not taken in yet; with the pool held again, what the frame lacks could only
            // be read and rasterised here.
            std::optional<PoolHeld> busy;
            if (tapBeforeTakingIn) {
                busy.emplace();
            } else {
                // The one batch held both pieces: the slice that takes it in leaves nothing to
                // make.
                stage.prepare(size);
                QCOMPARE(Shape::rastersMade(), before + 2);
                while (stage.prepare(size)) QVERIFY(++slices < 80);
                QCOMPARE(Shape::rastersMade(), before + 2);
                QVERIFY(art.holdsRaster());
                QVERIFY(more.holdsRaster());
            }
            // The extents of the tree's own art worked out, as a compiled layout holds them.
            knowExtents(screens.two.root());
            const quint64 parsed = Shape::artParsed();
            screens.timeline.move(QStringLiteral("two"));
            output.render();
            QCOMPARE(Shape::rastersMade(), before + 2);
            QCOMPARE(Shape::artParsed(), parsed);
            QCOMPARE(output.image.pixelColor(800, 450), QColor(0x1e, 0x88, 0xe5));
            QCOMPARE(output.image.pixelColor(200, 600), QColor(0x43, 0xa0, 0x47));
        }
    }

    // Art new in a frame of an animation is rasterised on a thread of Qt's pool, all of the
    // frame's together, while the frame waits: it holds no parsed art of its own. With every
    // pool thread busy it is drawn as it comes, not waited for.
    void anAnimationFramesNewArtIsRasterisedTogetherElsewhere() {
        for (const bool poolBusy : {false, true}) {
            TwoScreens screens;
            Stage& stage = screens.stage;
            const QSize size(1280, 720);
            Output output(stage, size);
            output.render();
            stage.animate([](double) {}, 0, 1, 1);
            // Art of its own each time (shapes of the same art share a raster), its extent
            // given, as a compiled layout gives it: nothing here parses the art.
            const QColor fill = poolBusy ? QColor(0x8e, 0x24, 0xaa) : QColor(0xfb, 0x8c, 0x00);
            auto own = std::make_unique<Shape>(
                "<svg xmlns='http://www.w3.org/2000/svg' width='1280' height='720'><g "
                "id='content'><circle cx='1000' cy='150' r='60' fill='" +
                    fill.name().toLatin1() + "' stroke='#222' stroke-width='6'/></g></svg>",
                std::nullopt, QRectF(937, 87, 126, 126));
            const Shape& art = *own;
            screens.one.root().addChild(std::move(own));
            std::optional<PoolHeld> held;
            if (poolBusy) held.emplace();
            const quint64 parsed = Shape::artParsed();
            screens.clock.advance(0.1);
            stage.tick();
            output.render();
            QVERIFY(art.holdsRaster());
            QCOMPARE(Shape::artParsed() - parsed, quint64(poolBusy ? 1 : 0));
            QCOMPARE(output.image.pixelColor(1000, 150), fill);
        }
    }

    // A tap tests the raster the art is drawn from: the first press on the screen on show,
    // and on the screen ahead once entered, rasterises nothing as the finger comes down.
    void aTapTestsTheRasterTheArtIsDrawnFrom() {
        TwoScreens screens;
        Stage& stage = screens.stage;
        const QSize size(1280, 720);
        stage.setScreensAhead([&](const Clip& screen) {
            return &screen == &screens.one.root() ? std::vector{&screens.two.root()}
                                                  : std::vector<Clip*>{};
        });
        int taps = 0;
        for (const Layout* screen : {&screens.one, &screens.two})
            screen->get<Clip>(QStringLiteral("card"))
                .addTapHandler(QStringLiteral("t"), [&](const TapEvent&) { ++taps; });
        Output output(stage, size);
        output.render();
        int slices = 0;
        while (stage.prepare(size)) QVERIFY(++slices < 80);
        // Not Stage::tapPoint: it finds its point by hit testing.
        const Clip& card = screens.one.get<Clip>(QStringLiteral("card"));
        const QPointF spot = card.globalTransform().mapRect(card.contentBounds()).center();
        const quint64 made = Shape::rastersMade();
        for (const int screen : {1, 2}) {
            if (screen == 2) {
                screens.timeline.move(QStringLiteral("two"));
                output.render();
            }
            stage.press(spot);
            stage.release(spot);
            QCOMPARE(taps, screen);
            QCOMPARE(Shape::rastersMade(), made);
        }
    }

    // While the timeline plays an animation of new drawings, the art of its next frames is
    // rasterised behind before they come, a batch at a time: no frame makes a raster as it
    // is drawn, and each shows its own drawing.
    void aPlayingTimelinesNextFramesAreRasterisedBeforeTheyCome() {
        constexpr int kFrames = 20;
        Clip film(QStringLiteral("film"));
        std::vector<const Shape*> drawings;
        for (int frame = 1; frame <= kFrames; ++frame) {
            const int x = 40 + 60 * frame;
            const QColor fill = QColor::fromHsv(frame * 17 % 360, 200, 220);
            auto art = std::make_unique<Shape>(
                "<svg xmlns='http://www.w3.org/2000/svg' width='1280' height='720'><g "
                "id='content'><circle cx='" +
                    QByteArray::number(x) + "' cy='360' r='25' fill='" + fill.name().toLatin1() +
                    "'/></g></svg>",
                std::nullopt, QRectF(x - 25, 335, 50, 50));
            drawings.push_back(art.get());
            auto group = std::make_unique<DisplayObject>(DisplayObject::Kind::Group, QString());
            group->addChild(std::move(art));
            film.addFrame(std::move(group));
        }
        Timeline timeline(kFrames);
        timeline.addScene(1, kFrames, film);
        ManualClock clock;
        Stage stage(clock, timeline);
        timeline.start();
        const QSize size(1280, 720);
        Output output(stage, size);
        output.render();
        int frame = 1;
        while (frame < kFrames) {
            int slices = 0;
            while (stage.prepare(size)) QVERIFY(++slices < 40);
            QThreadPool::globalInstance()->waitForDone();
            // The slice that takes the batch in takes its art up; the frames it covered draw
            // from it.
            stage.prepare(size);
            const quint64 made = Shape::rastersMade();
            const quint64 parsed = Shape::artParsed();
            for (int k = 0; k < Stage::kFramesComing / 2 && frame < kFrames; ++k) {
                clock.advance(1.0 / Stage::kTicksPerSecond);
                stage.tick();
                output.render();
                ++frame;
                QCOMPARE(film.currentFrame(), frame);
                QCOMPARE(Shape::rastersMade(), made);
                const Shape& drawing = *drawings[size_t(frame - 1)];
                QVERIFY(drawing.holdsRaster());
                QCOMPARE(Shape::artParsed(), parsed);
                QCOMPARE(output.image.pixel(40 + 60 * frame, 360),
                         QColor::fromHsv(frame * 17 % 360, 200, 220).rgb());
            }
        }
    }

    // A screen under an advert that hides it is not drawn, but its first frame is made
    // while the advert shows, even while it counts down: closing it shows the screen at once.
    // So too where the screen moved under it (a pop-in as it was entered), once it rests:
    // what moves is not made at every size it passes through.
    void aScreenHiddenUnderAnOverlayIsReadyWhenItGoes() {
        for (const bool movedUnderIt : {false, true}) {
            TwoScreens screens;
            Stage& stage = screens.stage;
            AdvertOverlay advert;
            stage.addOverlay(advert);
            const QSize size(1280, 720);
            Output output(stage, size);
            advert.hides = true;
            output.render();
            Clip& ring = screens.one.get<Clip>(QStringLiteral("ring"));
            const auto& ringArt = static_cast<const Shape&>(*ring.children().front());
            QVERIFY(!ringArt.holdsRaster());
            stage.animate([](double) {}, 0, 1, 0.5);
            if (movedUnderIt) {
                ring.setScaleX(1.25);
                ring.setScaleY(1.25);
                QVERIFY(!stage.prepare(size));
                screens.clock.advance(0.1);
                stage.tick();
            }
            int slices = 0;
            while (stage.prepare(size)) QVERIFY(++slices < 40);
            QVERIFY2(ringArt.holdsRaster(), movedUnderIt ? "moved" : "resting");
            const quint64 made = Shape::rastersMade();
            advert.hides = false;
            output.render();
            QCOMPARE(Shape::rastersMade(), made);
            QVERIFY(output.image.pixelColor(120, 200) != Stage::kBackdrop);
        }
    }

    // The hidden screen's own first frame takes none of the room of the screens ahead: once
    // the advert goes, the screen a tap leads to is made ready as ever, however large the
    // screen under the advert.
    // A screen no tap was expected to lead to: the screens held so far go before it is drawn,
    // and what it has in common with them is drawn from what they made, not made again.
    void aScreenNothingMadeReadyForIsDrawnOnceTheOthersHaveGone() {
        Layout one = Layout::load(QStringLiteral(TEST_DATA_DIR "/tree.svg"));
        Layout ahead = one.copy(), other = one.copy();
        Timeline timeline{3};
        timeline.addLabel(QStringLiteral("other"), 3);
        timeline.addScene(1, 1, one.root());
        timeline.addScene(2, 2, ahead.root());
        timeline.addScene(3, 3, other.root());
        timeline.start();
        timeline.stop();
        ManualClock clock;
        Stage stage{clock, timeline};
        auto& onlyAhead = static_cast<Shape&>(ahead.root().addChild(std::make_unique<Shape>(
            "<svg xmlns='http://www.w3.org/2000/svg' width='1280' height='720'><g "
            "id='content'><rect x='900' y='500' width='300' height='200' fill='#fdd835'/></g>"
            "</svg>")));
        stage.setScreensAhead([&](const Clip& screen) {
            return &screen == &one.root() ? std::vector{&ahead.root()} : std::vector<Clip*>{};
        });
        const QSize size(1280, 720);
        Output output(stage, size);
        output.render();
        const QImage first = output.image.copy();
        int slices = 0;
        while (stage.prepare(size)) QVERIFY(++slices < 40);
        QVERIFY(onlyAhead.holdsRaster());
        const quint64 made = Shape::rastersMade();
        timeline.move(QStringLiteral("other"));
        output.render();
        QVERIFY(!onlyAhead.holdsRaster());
        QCOMPARE(Shape::rastersMade(), made);
        QCOMPARE(output.image, first);
    }

    void aScreenHiddenUnderAnOverlayLeavesTheScreensAheadTheirRoom() {
        TwoScreens screens;
        Stage& stage = screens.stage;
        AdvertOverlay advert;
        stage.addOverlay(advert);
        const QSize size(3840, 2160);  // its backdrop more than all the room ahead
        screens.one.root().addChild(std::make_unique<Shape>(
            "<svg xmlns='http://www.w3.org/2000/svg' width='1280' height='720'><g "
            "id='content'><rect width='1280' height='720' fill='#fdd835'/></g></svg>",
            std::nullopt, QRectF(0, 0, 1280, 720)));
        Clip& ring = screens.two.get<Clip>(QStringLiteral("ring"));
        ring.setTint(QColor(0x22, 0x88, 0x44));
        stage.setScreensAhead([&](const Clip& screen) {
            return &screen == &screens.one.root() ? std::vector{&screens.two.root()}
                                                  : std::vector<Clip*>{};
        });
        Output output(stage, size);
        advert.hides = true;
        output.render();
        int slices = 0;
        while (stage.prepare(size)) QVERIFY(++slices < 40);
        advert.hides = false;
        output.render();
        while (stage.prepare(size)) QVERIFY(++slices < 80);
        QVERIFY(static_cast<const Shape&>(*ring.children().front()).holdsRaster());
    }

    void tapPointReachesTheObject() {
        for (const char* name : {"ring", "cover", "a1", "card", "go"}) {
            DisplayObject& object = *tree_.layout->root().find(QString::fromLatin1(name));
            const auto point = stage().tapPoint(object);
            QVERIFY2(point, name);
            QCOMPARE(stage().hitTest(*point), &object);
        }
        QVERIFY(!stage().tapPoint(get<Clip>("hidden_box")));
    }

    void aNewFrameRepaintsOnlyTheArtItDoesNotShareWithTheLast() {
        const Layout layout = Layout::load(QStringLiteral(TEST_DATA_DIR "/frames.svg"));
        Timeline timeline(1);
        timeline.addScene(1, 1, layout.root());
        Stage stage(tree_.clock, timeline);
        timeline.start();
        const QSize size(1280, 720);
        QImage kept(size, QImage::Format_ARGB32_Premultiplied);
        auto paintDamage = [&] {
            const QRegion damage = stage.damage(size);
            QPainter painter(&kept);
            stage.render(painter, size, 1.0, damage);
            return damage;
        };
        auto wholePicture = [&] {
            QImage whole(size, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&whole);
            stage.render(painter, size);
            return whole;
        };
        const QPoint sun(200, 200), ballBefore(600, 400), ballAfter(700, 400), tail(650, 500);
        layout.root().gotoAndStop(1);
        paintDamage();
        layout.root().gotoAndStop(2);  // the ball rolls on and leaves a tail
        QRegion damage = paintDamage();
        QVERIFY(!damage.contains(sun));
        QVERIFY(damage.contains(ballBefore) && damage.contains(ballAfter) && damage.contains(tail));
        QCOMPARE(kept, wholePicture());
        layout.root().gotoAndStop(3);  // the same art again: nothing to paint
        QVERIFY(!stage.needsRedraw(size));
        layout.root().gotoAndStop(4);
        QVERIFY(!stage.needsRedraw(size));
        layout.root().gotoAndStop(5);  // all gone, though frame 4 was never drawn itself
        damage = paintDamage();
        QVERIFY(damage.contains(sun) && damage.contains(ballAfter) && damage.contains(tail));
        QCOMPARE(kept, wholePicture());
    }
};

QTEST_MAIN(StageTest)
#include "tst_stage.moc"
