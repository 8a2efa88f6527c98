/*
 * Plays colouring visits through the running app and judges them by what can be observed: labels,
 * recorded sounds, log lines, progress files and rendered pixels. A test usually opens a page by
 * its buttons, chooses a shade by pencil and swatch, taps regions and presses OK. The order
 * matters, because a region tap is judged and tinted by the choice in force at that moment, and OK
 * counts the flags those taps left behind. Swatch and region colours are both read from a fresh
 * render, so they can be compared exactly.
 */
#include <QPainter>
#include <QTest>

#include "AppFrames.h"
#include "Harness.h"
#include "LogCapture.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "display/Shape.h"

using namespace PictureCatalogue;

// Coloring through the real app: pencils, swatches, regions, OK, back, the result screen.
class ColoringTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    // A reference into the live app, so repeated calls see the page's present state.
    const ColoringPage& page(int picture) { return h->app().coloringPage(picture); }
    // The cast is unchecked: the path must name an object that really is a Clip.
    Clip& clip(const QString& path) { return static_cast<Clip&>(h->object(path)); }
    // The try-again message is on the page on show, and not hidden.
    bool messageShows() {
        // The lookup starts at the screen on show and gives null if the message is not there, so
        // absent and hidden both count as not showing.
        const DisplayObject* message = h->stage().screen()->find(QStringLiteral("pesansalah"));
        return message && message->visible();
    }

    // Opens a picture's page by the buttons a child would tap.
    void openByButtons(int picture) {
        // Pictures 7 to 12 sit on the second selection screen, whose padlocks must be lifted
        // first; tests that open them call unlockScreen2 before this.
        h->toTitle();
        QVERIFY(h->tap("btn_mulai"));
        if (picture > 6) QVERIFY(h->tap("btnnextp_1"));
        h->seconds(0.5);
        QVERIFY(h->tap(QStringLiteral("btnkepc_%1").arg(picture)));
        QCOMPARE(h->label(), AppFrames::pageLabel(picture));
    }
    // A failed QVERIFY in a helper returns from the helper alone: the test is marked as failed but
    // its next lines still run.
    void chooseShade(int shade) { QVERIFY(h->chooseShade(shade)); }
    // The shade's pencil must be open at the time, since a hidden swatch would leave some other
    // part of the page under that point.
    QColor swatchColour(int shade) {
        // What the art shows under the swatch's middle, as the child sees it.
        DisplayObject& swatch = h->object(QStringLiteral("sw/") + Palette::swatchName(shade));
        const QPointF middle = swatch.globalTransform().mapRect(swatch.contentBounds()).center();
        return render().pixelColor(middle.toPoint());
    }
    // The image has the stage's design size, so stage coordinates serve as pixel coordinates
    // without scaling.
    QImage render() {
        QImage image(Stage::kDesignWidth, Stage::kDesignHeight,
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        h->stage().render(painter, image.size());
        return image;
    }
    // The colour the region shows: the most common colour where taps reach it (its printed
    // number and outlines cover only a small part).
    QColor shownAt(const QString& region) {
        // Takes every second pixel in both directions, about a quarter of the box, and counts
        // those where a tap would reach this very object. That leaves out neighbours inside the
        // box and whatever lies on top.
        DisplayObject& object = h->object(region);
        const QRect box = object.globalTransform().mapRect(object.contentBounds()).toAlignedRect();
        const QImage image = render();
        QHash<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); y += 2)
            for (int x = box.left(); x <= box.right(); x += 2)
                if (h->stage().hitTest(QPointF(x + 0.5, y + 0.5)) == &object)
                    ++counts[image.pixel(x, y)];
        // A colour not yet counted has the value 0, so the first one seen takes the lead. If no
        // pixel of the region can be reached, the result is opaque black.
        QRgb best = 0;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.value() > counts.value(best)) best = it.key();
        return QColor::fromRgb(best);
    }

private slots:
    // Runs before each test function and each data row, so they all start from an app launched
    // anew.
    void init() {
        h = std::make_unique<Harness>();
        h->launch();
    }

    void aPageOpensClosedAndClean() {
        openByButtons(3);
        for (int shade = 1; shade <= 48; ++shade)
            QVERIFY(!h->object(QStringLiteral("sw/") + Palette::swatchName(shade)).visible());
        QVERIFY(!h->object("tempatwarna").visible());
        QVERIFY(!messageShows());
        // No colour is held until a swatch has been tapped.
        QVERIFY(!page(3).palette().currentColor());
        QCOMPARE(h->sound.events.last(), QStringLiteral("play s_balon"));  // no cue of its own
    }

    void aPencilOpensItsSwatchesAndLeavesTheChoice() {
        openByButtons(1);
        h->sound.events.clear();
        QVERIFY(h->tap("pensilmerah"));
        // A second tap on the same pencil sounds again but does not close its swatches.
        QVERIFY(h->tap("pensilmerah"));
        QCOMPARE(h->sound.events, (QStringList{"play s_balon", "play s_balon"}));
        QVERIFY(h->object("sw/merah1").visible() && h->object("sw/nomor_merah").visible());
        QVERIFY(h->tap("merah3"));
        // A copy, taken before the blue pencil is tapped, so that the last check compares with the
        // earlier colour.
        const ColorText red3 = page(1).palette().currentColor();
        QVERIFY(h->tap("pensilbiru"));
        for (int k = 1; k <= 8; ++k) {
            QVERIFY(h->object(QStringLiteral("sw/biru%1").arg(k)).visible());
            QVERIFY(!h->object(QStringLiteral("sw/merah%1").arg(k)).visible());
        }
        QVERIFY(h->object("sw/nomor_biru").visible() && !h->object("sw/nomor_merah").visible());
        QCOMPARE(clip("tempatwarna").currentFrame(), 4);
        QVERIFY(h->object("tempatwarna").visible());
        // Still shade 3, from merah3: opening another pencil changes neither the chosen number nor
        // the sampled colour.
        QCOMPARE(page(1).palette().indeksKlik(), 3);
        QCOMPARE(static_cast<TextField&>(h->object("txt_klik")).text(), QStringLiteral("3"));
        QCOMPARE(page(1).palette().currentColor(), red3);
    }

    // While the page waits for a tap, it makes every pencil's face and shade numbers and the
    // pencils' hit masks: a pencil's first tap then rasterises only its eight plain swatches.
    void aPencilsFirstTapRasterisesOnlyItsSwatches() {
        openByButtons(1);
        h->seconds(4);
        render();
        // The work is done in prepare itself, so the loop body stays empty; it ends when prepare
        // reports nothing left to make.
        while (h->stage().prepare(QSize(Stage::kDesignWidth, Stage::kDesignHeight))) {
        }
        for (const QString& colour : Palette::colourNames()) {
            // The counter is shared by all shapes and keeps growing, so only the difference tells
            // what this tap cost. The render must come before the second reading, as it draws the
            // newly opened swatches.
            const quint64 before = Shape::rastersMade();
            QVERIFY(h->tap("pensil" + colour));
            render();
            QCOMPARE(Shape::rastersMade() - before, quint64(8));
        }
    }

    void aSwatchTapSamplesItsColourAndSelectsItsShade_data() {
        QTest::addColumn<int>("shade");
        // Eight shades go to a pencil, so 1 and 8, 9 and 16, and 41 and 48 are the ends of a
        // pencil's row. 40 and 41 lie either side of the start of the black shades, and 15 and 16
        // are the two that write to the log.
        for (int shade : {1, 8, 9, 15, 16, 25, 40, 41, 48})
            QTest::addRow("%s", qPrintable(Palette::swatchName(shade))) << shade;
    }
    void aSwatchTapSamplesItsColourAndSelectsItsShade() {
        QFETCH(int, shade);
        openByButtons(2);
        QVERIFY(h->tap(Palette::pencilName(shade)));
        // Read before the tap, so the expected colour is what the child saw when choosing.
        const QColor shown = swatchColour(shade);
        h->sound.events.clear();
        // Started after the pencil's tap, so it holds only what the swatch itself logs.
        LogCapture log;
        QVERIFY(h->tap(Palette::swatchName(shade)));
        QCOMPARE(h->sound.events, QStringList{"play s_balon"});
        QCOMPARE(page(2).palette().indeksKlik(), shade);
        QCOMPARE(static_cast<TextField&>(h->object("txt_klik")).text(), QString::number(shade));
        // The colour is kept as hexadecimal text without alpha and without leading zeros: pure
        // green, 00ff00, would read ff00.
        QCOMPARE(page(2).palette().currentColor(),
                 ColorText(QString::number(shown.rgb() & 0xffffff, 16)));
        QCOMPARE(log.lines,
                 shade == 15 || shade == 16 ? QStringList{QString::number(shade)} : QStringList{});
    }

    // Shows that right or wrong comes from the shade number and the tint from the sampled colour.
    // Each tap sets the region's flag afresh, so the last tap decides: shade 6 undoes a correct
    // a1, and 37 makes it right again.
    void aRegionTapFlagsByShadeAndTintsBySampledColour() {
        openByButtons(2);       // key: 37 37 6 13 33 37 13 2
        QVERIFY(h->tap("a1"));  // no swatch yet in this run
        QCOMPARE(page(2).flag(1), 0);
        QCOMPARE(shownAt("a1"), QColor(Qt::black));
        QCOMPARE(h->sound.events.last(), QStringLiteral("play tring"));
        chooseShade(37);
        const QColor purple = swatchColour(37);
        QVERIFY(h->tap("a1"));
        QCOMPARE(page(2).flag(1), 1);
        QCOMPARE(shownAt("a1"), purple);  // exactly the swatch's colour
        chooseShade(6);
        QVERIFY(h->tap("a1"));  // right, then wrong
        QCOMPARE(page(2).flag(1), 0);
        QVERIFY(h->tap("a3"));  // the same shade serves a3, where it is right
        QCOMPARE(page(2).flag(3), 1);
        chooseShade(37);
        QVERIFY(h->tap("a1"));  // wrong, then right
        QCOMPARE(page(2).flag(1), 1);
    }

    // Taps on a page: "shade N" chooses shade N by its pencil and swatch, "key" colours every
    // region by the answer key, anything else is the name of what is tapped.
    void play(const QStringList& steps, int picture) {
        // The six characters of "shade " are cut off, so "shade 37" chooses 37. Steps run in list
        // order, and a region takes the shade chosen last before it.
        for (const QString& step : steps) {
            if (step.startsWith("shade "))
                chooseShade(step.mid(6).toInt());
            else if (step == "key")
                QVERIFY(h->colourByKey(picture));
            else
                QVERIFY2(h->tap(step), qPrintable(step));
        }
    }
    // The picture's regions as drawn, each region's box.
    QList<QImage> regionPictures(int picture) {
        // One render serves all the regions, so the pictures show the same moment and can be
        // compared as a set.
        const QImage image = render();
        QList<QImage> pictures;
        for (int k = 1; k <= entry(picture).regionCount; ++k) {
            DisplayObject& region = h->object(QStringLiteral("a%1").arg(k));
            pictures << image.copy(
                region.globalTransform().mapRect(region.contentBounds()).toAlignedRect());
        }
        return pictures;
    }

    // Picture 2 (key 37 37 6 13 33 37 13 2) coloured, left and opened again: it looks as it
    // did untouched, its flags are 0, and the shade number chosen last is still chosen.
    void aRevisitedPageShowsWhatOkJudges_data() {
        QTest::addColumn<QStringList>("before");    // taps on the first visit
        QTest::addColumn<bool>("finished");         // left by a passed check and next, else back
        QTest::addColumn<QStringList>("after");     // taps on the visit after, before OK
        QTest::addColumn<QStringList>("black");     // regions tinted black then
        QTest::addColumn<QStringList>("coloured");  // regions tinted some other colour then
        QTest::addColumn<int>("okSays");
        QTest::newRow("all right, back, opened again: untouched, and OK says 0")
            << QStringList{"key"} << false << QStringList{} << QStringList{} << QStringList{} << 0;
        QTest::newRow("all right and finished, opened again: untouched, and OK says 0")
            << QStringList{"key"} << true << QStringList{} << QStringList{} << QStringList{} << 0;
        // The shade number outlives the visit but the sampled colour does not: a1 expects 37 and
        // is judged right, yet it is tinted black.
        QTest::newRow("shade 37 kept, a1 tapped before any swatch: black and right")
            << QStringList{"shade 37", "a2"} << false << QStringList{"a1"} << QStringList{"a1"}
            << QStringList{} << 1;
        QTest::newRow("no swatch yet in the run, a1 tapped on coming back: black and wrong")
            << QStringList{"a1"} << false << QStringList{"a1"} << QStringList{"a1"} << QStringList{}
            << 0;
        // a1 expects 37, so 6 is wrong. The flag earned on the first visit must not count here.
        QTest::newRow("right, left, then wrong on coming back: wrong")
            << QStringList{"shade 37", "a1"} << false << QStringList{"shade 6", "a1"}
            << QStringList{} << QStringList{"a1"} << 0;
        QTest::newRow("wrong, left, then right on coming back: right")
            << QStringList{"shade 6", "a1"} << false << QStringList{"shade 37", "a1"}
            << QStringList{} << QStringList{"a1"} << 1;
        // Eight flags out of eight, all earned on the second visit, take the page to its result
        // screen.
        QTest::newRow("all right, back, all right again: passes")
            << QStringList{"key"} << false << QStringList{"key"} << QStringList{}
            << QStringList{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"} << 8;
        // a4 expects 13, which is not the shade left over from colouring by the key, so the tap
        // tints it black and counts as wrong.
        QTest::newRow("finished, opened again: the regions take taps again")
            << QStringList{"key"} << true << QStringList{"a4"} << QStringList{"a4"} << QStringList{}
            << 0;
        // Shade 13 is right for a4, but one region out of eight still fails the check and brings
        // up the message.
        QTest::newRow("a failed check, left: the message is gone on coming back")
            << QStringList{"shade 13", "a4", "btnok_2"} << false << QStringList{} << QStringList{}
            << QStringList{} << 0;
    }
    void aRevisitedPageShowsWhatOkJudges() {
        QFETCH(QStringList, before);
        QFETCH(bool, finished);
        QFETCH(QStringList, after);
        QFETCH(QStringList, black);
        QFETCH(QStringList, coloured);
        QFETCH(int, okSays);
        openByButtons(2);
        // Taken before the first tap, as the picture the reopened page must match pixel for pixel.
        const QList<QImage> untouched = regionPictures(2);
        play(before, 2);
        // Noted before leaving, to show below that the choice survives the visit.
        const int shade = page(2).palette().indeksKlik();
        // This way out needs a passed check, so rows marked finished must colour the whole page by
        // the key.
        if (finished) {
            QVERIFY(h->tap("btnok_2"));
            QCOMPARE(h->label(), QStringLiteral("hc_2"));
            QVERIFY(h->tap("btnnexthc_2"));
        } else {
            QVERIFY(h->tap("btnkembalipc_2"));
        }
        // Both ways out of picture 2 lead to loading1, so one wait covers either branch.
        h->throughInterlude();
        QCOMPARE(h->label(), QStringLiteral("pilih1"));
        h->seconds(0.5);
        QVERIFY(h->tap("btnkepc_2"));
        QCOMPARE(h->label(), QStringLiteral("pc_2"));

        // The reset is checked in the flags, in the tints and in the pixels, so that what the
        // child sees and what OK counts cannot drift apart.
        for (int k = 1; k <= 8; ++k) {
            QCOMPARE(page(2).flag(k), 0);
            QVERIFY(!h->object(QStringLiteral("a%1").arg(k)).tint());
        }
        QVERIFY(regionPictures(2) == untouched);
        QVERIFY(!messageShows());
        QCOMPARE(page(2).palette().indeksKlik(), shade);

        play(after, 2);
        for (int k = 1; k <= 8; ++k) {
            const QString region = QStringLiteral("a%1").arg(k);
            const auto tint = h->object(region).tint();
            // A region must carry a tint exactly when the row lists it, so a stray tint on an
            // unlisted region fails too.
            QVERIFY2(bool(tint) == (black.contains(region) || coloured.contains(region)),
                     qPrintable(region));
            if (tint) QCOMPARE(*tint == QColor(Qt::black), black.contains(region));
        }
        // OK counts the flags of this visit; 8 moves on to the result, and a smaller count stays
        // on the page.
        QVERIFY(h->tap("btnok_2"));
        QCOMPARE(page(2).nilaibenar(), okSays);
        QCOMPARE(h->label(), okSays == 8 ? QStringLiteral("hc_2") : QStringLiteral("pc_2"));
    }

    void okWithOneRegionWrongFails_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("wrong");  // the one region given another shade
        // The first, the last and one between, over every picture.
        for (int n = 1; n <= 12; ++n) {
            // For picture 2 with its 8 regions this gives a1, a5 and a8; for picture 7 with 21 it
            // gives a1, a11 and a21.
            const int count = entry(n).regionCount;
            for (int region : {1, count / 2 + 1, count})
                QTest::addRow("picture %d, a%d wrong of %d", n, region, count) << n << region;
        }
    }
    void okWithOneRegionWrongFails() {
        QFETCH(int, picture);
        QFETCH(int, wrong);
        // Must come before opening, because the rows include pictures 7 to 12.
        h->unlockScreen2();
        openByButtons(picture);
        const Entry& e = entry(picture);
        // With a1 of picture 2 as the wrong one, 37 becomes 38 and the other seven regions get
        // their own shades. The remainder by 48 would turn a shade of 48 into 1, keeping the
        // number within the palette.
        for (int k = 1; k <= e.regionCount; ++k) {
            // The next shade along, the slip a child makes.
            const int shade = k != wrong ? e.expectedShade(k) : e.expectedShade(k) % 48 + 1;
            chooseShade(shade);
            QVERIFY(h->tap(QStringLiteral("a%1").arg(k)));
        }
        h->sound.events.clear();
        QVERIFY(h->tap(QStringLiteral("btnok_%1").arg(picture)));
        QCOMPARE(h->label(), AppFrames::pageLabel(picture));
        // One short of the full count, which is enough to stay on the page.
        QCOMPARE(page(picture).nilaibenar(), e.regionCount - 1);
        QCOMPARE(h->sound.events, QStringList{"play woow"});
        QVERIFY(messageShows());
    }

    // An untouched page counts as 0 right: the number goes to the text field and once to the log,
    // and the check fails like any other.
    void okWithNothingTappedFails() {
        openByButtons(2);
        h->sound.events.clear();
        LogCapture log;
        QVERIFY(h->tap("btnok_2"));
        QCOMPARE(static_cast<TextField&>(h->object("txt_hasil")).text(), QStringLiteral("0"));
        QCOMPARE(log.lines, QStringList{"0"});
        QCOMPARE(h->sound.events, QStringList{"play woow"});
        QVERIFY(messageShows());
        // Frame 2 is where the message stands right after it has been started.
        QCOMPARE(clip("pesansalah").currentFrame(), 2);
        QCOMPARE(h->label(), QStringLiteral("pc_2"));
    }

    void theMessageShowsOnEveryPageCheckedWrong() {
        // One message for every page, which goes with the page on show: each page checked
        // wrong shows it, and none shows it on entry.
        openByButtons(2);
        // Comes back to picture 2 at the end, to show that the message also returns to a page that
        // has had it before. The first round finds picture 2 already open and skips the move.
        for (const int picture : {2, 3, 2}) {
            if (h->label() != AppFrames::pageLabel(picture)) {
                // The label without its first three characters is the picture's number: pc_2 gives
                // 2, and so btnkembalipc_2.
                QVERIFY(h->tap(QStringLiteral("btnkembalipc_%1").arg(h->label().mid(3))));
                h->throughInterlude();
                h->seconds(0.5);
                QVERIFY(h->tap(QStringLiteral("btnkepc_%1").arg(picture)));
            }
            QVERIFY(!messageShows());
            QVERIFY(h->tap(QStringLiteral("btnok_%1").arg(picture)));
            QVERIFY(messageShows());
            QCOMPARE(clip("pesansalah").currentFrame(), 2);
        }
    }

    // A further failed check must send the message back to its start even while it is still
    // playing from the last one.
    void threeFailedChecksRestartTheMessage() {
        openByButtons(4);
        for (int check = 0; check < 3; ++check) {
            h->sound.events.clear();
            QVERIFY(h->tap("btnok_4"));
            QCOMPARE(h->sound.events, QStringList{"play woow"});
            QCOMPARE(clip("pesansalah").currentFrame(), 2);
            // Lets the message run on from frame 2, so that finding it there again after the next
            // OK proves a restart.
            h->frames(30);
            QVERIFY(clip("pesansalah").currentFrame() > 2);
        }
        h->seconds(5);  // the message ends by itself and stops on its last frame
        QVERIFY(!clip("pesansalah").isPlaying());
        QCOMPARE(clip("pesansalah").currentFrame(), clip("pesansalah").totalFrames());
        QVERIFY(h->tap("a1"));  // and no longer stands in the way
    }

    void blackShadesAreNeverRight() {
        openByButtons(1);
        for (int k = 1; k <= entry(1).regionCount; ++k) {
            // Runs through the eight black shades: a1 gets 42, a7 gets 48 and a8 gets 41. The
            // answer keys hold nothing above 40, so none of these can match.
            chooseShade(41 + (k % 8));
            QVERIFY(h->tap(QStringLiteral("a%1").arg(k)));
        }
        QVERIFY(h->tap("btnok_1"));
        QCOMPARE(page(1).nilaibenar(), 0);
    }

    void picture2PassesAndItsRegionsGoQuiet() {
        openByButtons(2);
        // Kept as pointers so the same region objects can be asked once the page has given way to
        // the result screen; they must outlive that change.
        std::vector<DisplayObject*> regions;
        for (int k = 1; k <= 8; ++k) {
            chooseShade(entry(2).expectedShade(k));
            QVERIFY(h->tap(QStringLiteral("a%1").arg(k)));
            regions.push_back(&h->object(QStringLiteral("a%1").arg(k)));
        }
        LogCapture log;
        QVERIFY(h->tap("btnok_2"));
        QCOMPARE(log.lines, QStringList{"8"});
        QCOMPARE(h->label(), QStringLiteral("hc_2"));
        // A passed check takes the tap handlers off the regions.
        for (DisplayObject* region : regions) QCOMPARE(region->tapHandlerCount(), 0);
        // The next entry of the page attaches them again and resets the flags.
        h->app().timeline().move("pc_2");
        // Exactly one: entering the page again must attach a handler without stacking it on an old
        // one.
        for (DisplayObject* region : regions) QCOMPARE(region->tapHandlerCount(), 1);
        // The field still shows the count of the last check, although the flags are already reset;
        // the next OK brings it to 0.
        QCOMPARE(static_cast<TextField&>(h->object("txt_hasil")).text(), QStringLiteral("8"));
        QVERIFY(h->tap("btnok_2"));
        QCOMPARE(page(2).nilaibenar(), 0);
        QCOMPARE(h->label(), QStringLiteral("pc_2"));
    }

    void backTargets_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("arrives");
        QTest::addColumn<int>("ticks");  // 0: at once, without an interlude
        // The interlude is over by the end of 144 ticks, when the label must be the selection
        // screen.
        QTest::newRow("picture 1") << 1 << "pilih1" << 144;
        QTest::newRow("picture 2") << 2 << "pilih1" << 144;
        QTest::newRow("picture 3") << 3 << "pilih1" << 144;
        QTest::newRow("picture 4") << 4 << "pilih1" << 144;
        QTest::newRow("picture 5: its own screen at once") << 5 << "pilih1" << 0;
        QTest::newRow("picture 6: the second screen at once") << 6 << "pilih2" << 0;
        for (int n = 7; n <= 12; ++n) QTest::addRow("picture %d", n) << n << "pilih2" << 144;
    }
    void backTargets() {
        QFETCH(int, picture);
        QFETCH(QString, arrives);
        QFETCH(int, ticks);
        h->unlockScreen2();
        openByButtons(picture);
        QVERIFY(h->tap(QStringLiteral("btnkembalipc_%1").arg(picture)));
        // Tells the two kinds of return apart right after the tap: pictures 5 and 6 go straight to
        // a selection screen, the others pass through a loading label first.
        QCOMPARE(h->label().startsWith("loading"), ticks > 0);
        h->frames(ticks);
        QCOMPARE(h->label(), arrives);
    }

    void everyPictureCanBeColouredAndCompleted_data() {
        QTest::addColumn<int>("picture");
        for (int n = 1; n <= 12; ++n) QTest::addRow("picture %d", n) << n;
    }
    void everyPictureCanBeColouredAndCompleted() {
        QFETCH(int, picture);
        h->unlockScreen2();
        openByButtons(picture);
        const Entry& e = entry(picture);
        // Each region is compared while its swatch is still open, since the next shade may belong
        // to another pencil and hide it.
        for (int k = 1; k <= e.regionCount; ++k) {
            chooseShade(e.expectedShade(k));
            QVERIFY(h->tap(QStringLiteral("a%1").arg(k)));
            QCOMPARE(shownAt(QStringLiteral("a%1").arg(k)), swatchColour(e.expectedShade(k)));
        }
        QVERIFY(h->tap(QStringLiteral("btnok_%1").arg(picture)));
        QCOMPARE(h->label(), AppFrames::resultLabel(picture));
        QCOMPARE(h->sound.events.last(), QStringLiteral("play s_menang"));
        // Frame 2 and playing: the frog has just been started by the arrival on this screen.
        QCOMPARE(clip("kodok").currentFrame(), 2);
        QVERIFY(clip("kodok").isPlaying());
        // The next button takes a tap while it is still popping in.
        QVERIFY(h->tap(QStringLiteral("btnnexthc_%1").arg(picture)));
        QString error;
        // Read while the interlude is still ahead, so the progress must be stored by the time the
        // next button has been tapped, not on reaching the selection screen.
        QCOMPARE(h->storage().readAll(ProgressStore::fileName(picture), &error),
                 std::optional<QByteArray>("1"));
        QCOMPARE(h->label(),
                 picture <= 6 ? QStringLiteral("loading1") : QStringLiteral("loading2"));
        h->throughInterlude();
        QCOMPARE(h->label(), picture <= 6 ? QStringLiteral("pilih1") : QStringLiteral("pilih2"));
        // The finished picture's button stands on frame 2 when its selection screen comes back.
        QCOMPARE(clip(QStringLiteral("btnkepc_%1").arg(picture)).currentFrame(), 2);
    }

    // Moving to the label the app is already on must act as a new arrival. The 20 frames in
    // between take the frog and the button away from their starting state, so a move that did
    // nothing would fail.
    void theResultScreenRestartsItsCelebration() {
        h->toTitle();
        h->app().timeline().move("hc_5");
        h->frames(20);
        h->sound.events.clear();
        h->app().timeline().move("hc_5");
        QCOMPARE(h->sound.events, QStringList{"play s_menang"});
        QCOMPARE(clip("kodok").currentFrame(), 2);
        // Back to no width at all, where the button's popping in begins.
        QCOMPARE(h->object("btnnexthc_5").scaleX(), 0.0);
    }

    void everyResultScreenShowsTheOneFrogOnTopOfItsArt() {
        h->toTitle();
        const Clip* frog = nullptr;
        // Goes to a result screen of each selection screen and back to the first, so that both
        // sharing the frog and returning it are covered.
        for (const char* label : {"hc_2", "hc_9", "hc_2"}) {
            h->app().timeline().move(label);
            h->frames(3);
            Clip& shown = clip("kodok");
            // There is nothing to compare with in the first round; after that it must be the very
            // same object, not a copy per screen.
            QVERIFY(!frog || &shown == frog);
            frog = &shown;
            QCOMPARE(shown.parent(), h->app().stage().screen());
            // Last among the screen's children, which places it over the art.
            QCOMPARE(shown.parent()->children().back().get(), &shown);
            QVERIFY(shown.isPlaying());
        }
    }

    void finishingTheSixthPictureLiftsThePadlocks() {
        // Five pictures are already stored as done before the selection screen opens, so the
        // sixth, played for real, is the one that lifts the padlocks.
        for (int slot = 1; slot <= 5; ++slot) h->writeProgress(slot, "1");
        openByButtons(6);
        QVERIFY(h->colourByKey(6));
        QVERIFY(h->tap("btnok_6"));
        QVERIFY(h->tap("btnnexthc_6"));
        h->throughInterlude();
        // The five stored pictures and the one just finished.
        QCOMPARE(h->app().selection().totbintang1(), 6);
        QVERIFY(h->tap("btnnextp_1"));
        QVERIFY(!h->object("gembok_7").visible());
        h->seconds(0.5);
        QVERIFY(h->tap("btnkepc_7"));
        QCOMPARE(h->label(), QStringLiteral("pc_7"));
    }
};

QTEST_MAIN(ColoringTest)
#include "tst_coloring.moc"
