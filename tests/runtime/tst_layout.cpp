/*
 * Tests how an SVG file becomes a tree of display objects, and how that tree then plays, copies
 * and draws. A test gets its Layout from a data file or from SVG text written to a temporary file,
 * so both go through Layout::load, and then looks objects up by id path. Failures are expected as
 * LayoutError, whose text is compared with the message wanted. The drawing tests paint the tree
 * through RenderContext and hold the pixels against what QSvgRenderer makes of an equivalent SVG.
 * Tests share no layout: one that changes frames or presses a button does so on its own.
 */
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include "display/RenderContext.h"
#include "display/Shape.h"
#include "layout/Layout.h"

using Kind = DisplayObject::Kind;

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name without the ending, which then runs once per
// row and reads its columns with QFETCH. Column names and types must therefore match between the
// two.
class LayoutTest : public QObject {
    Q_OBJECT

    // How a frame's placed art is written.
    enum { kInline, kUse, kUseInPlacedArt };

private:
    // TEST_DATA_DIR has to be a string literal defined by the build, since it is joined to the
    // file name at compile time.
    static Layout fixture() { return Layout::load(QStringLiteral(TEST_DATA_DIR "/tree.svg")); }

    // A layout made by a case's row, loaded from a file as the app loads its own: `name` is
    // the file name its errors give.
    static Layout loadWritten(const QByteArray& svg, const QString& name) {
        // The directory and the file in it are deleted when this function returns, so the Layout
        // handed back must not depend on the file any longer.
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        // A short write counts as a failure too. qFatal ends the whole run; QVERIFY cannot be used
        // here because it leaves with a plain return, and this function returns a value.
        if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        // Closing flushes what QFile still buffers; without it load could read an empty or partial
        // file.
        file.close();
        return Layout::load(file.fileName());
    }

private slots:
    void keepsNamesNestingAndDocumentOrder() {
        const Layout layout = fixture();
        QStringList seen;
        // Only the root's direct children are listed, as kind and name. The kind is written as its
        // enum number on both sides, so renumbering the enum does not break the test.
        for (const auto& child : layout.root().children())
            seen << QStringLiteral("%1:%2").arg(int(child->kind())).arg(child->name());
        // Neighbouring unnamed art becomes one shape, but a named object in between splits it: the
        // art after a1 is a second shape instead of joining the first, which keeps it drawn above
        // a1.
        const QStringList expected = {
            QStringLiteral("%1:").arg(int(Kind::Shape)),  // sky and sun, one shape
            QStringLiteral("%1:ring").arg(int(Kind::Clip)),
            QStringLiteral("%1:card").arg(int(Kind::Clip)),
            QStringLiteral("%1:a1").arg(int(Kind::Clip)),
            QStringLiteral("%1:").arg(int(Kind::Shape)),  // outline and number above a1
            QStringLiteral("%1:go").arg(int(Kind::Button)),
            QStringLiteral("%1:").arg(int(Kind::Group)),  // unnamed group of named objects
            QStringLiteral("%1:cover").arg(int(Kind::Clip)),
        };
        QCOMPARE(seen, expected);
        // The label is found by its bare id although it sits inside a group, and the star by its
        // full path, which it also reports as its own.
        QCOMPARE(layout.get<TextField>(QStringLiteral("label")).parent()->kind(), Kind::Group);
        QCOMPARE(layout.get<Clip>(QStringLiteral("card/star")).path(), QStringLiteral("card/star"));
    }

    void readsFramesLooksTextAndPlacement() {
        const Layout layout = fixture();
        Clip& card = layout.get<Clip>(QStringLiteral("card"));
        QCOMPARE(card.totalFrames(), 2);
        QCOMPARE(card.currentFrame(), 1);
        QCOMPARE(card.position(), QPointF(600, 300));
        QCOMPARE(card.scaleX(), 2.0);
        QCOMPARE(card.width(), 200.0);  // the 100-unit rect, displayed at scale 2
        Clip& star = layout.get<Clip>(QStringLiteral("star"));
        // Tells whether the object's own parent draws it now, by address; it says nothing about
        // ancestors further up. The list is kept in d so that begin and end come from the same
        // container.
        auto drawn = [&](const DisplayObject& o) {
            const auto d = o.parent()->drawnChildren();
            return std::find(d.begin(), d.end(), &o) != d.end();
        };
        // The star could be looked up although its frame is not showing: lookup does not depend on
        // the current frame. Going to frame 2 is what makes the group around it drawn.
        QVERIFY(!drawn(*star.parent()));
        card.gotoAndStop(2);
        QVERIFY(drawn(*star.parent()));
        QVERIFY(!layout.get<Clip>(QStringLiteral("hidden_box")).visible());
        const TextField& label = layout.get<TextField>(QStringLiteral("label"));
        QCOMPARE(label.text(), QStringLiteral("hi"));
        Button& go = layout.get<Button>(QStringLiteral("go"));
        // A button draws one of its looks at a time. The two looks differ in width, 120 up and 110
        // down, so the width shows which one is in use.
        QCOMPARE(go.drawnChildren().size(), size_t(1));
        QCOMPARE(go.width(), 120.0);
        go.setPressed(true);
        QCOMPARE(go.width(), 110.0);
    }

    // An animation at a quarter of the frame rate writes each pose four times: one group shows
    // on all of them, drawn alone on each, played through and copied as such.
    void aFrameWrittenAsTheOneBeforeItIsThatFrameHeld() {
        const Layout layout = Layout::load(QStringLiteral(TEST_DATA_DIR "/held-frames.svg"));
        Clip& dance = layout.get<Clip>(QStringLiteral("dance"));
        // Gives, for each frame in turn, the index of the child it points to. A frame that pointed
        // to no child would add nothing, and the list would come out too short to match.
        auto heldAs = [](const Clip& clip) {
            QList<int> groups;  // for each frame, which of the clip's groups it shows
            for (const DisplayObject* frame : clip.frames())
                for (size_t i = 0; i < clip.children().size(); ++i)
                    if (clip.children()[i].get() == frame) groups << int(i);
            return groups;
        };
        // Seven frames over four groups: frames 1 and 2 both show child 0, 3 and 4 child 1, 5 and
        // 6 child 2, and 7 alone shows child 3.
        QCOMPARE(heldAs(dance), (QList<int>{0, 0, 1, 1, 2, 2, 3}));
        QCOMPARE(dance.children().size(), size_t(4));
        // Frames count from 1 but the frames() vector from 0, hence frame - 1. The stop is
        // reported on both frames that share the third group, 5 and 6.
        for (int frame = 1; frame <= 7; ++frame) {
            dance.gotoAndStop(frame);
            QCOMPARE(dance.drawnChildren(), std::vector{dance.frames()[size_t(frame - 1)]});
            QCOMPARE(dance.stopsAt(frame), frame == 5 || frame == 6);
        }
        // Playing from frame 1 takes four advances to reach frame 5, whose stop ends playback;
        // that is why isPlaying is false after the loop.
        dance.gotoAndPlay(1);
        for (int frame = 2; frame <= 5; ++frame) {
            // Takes away the changes gathered so far, such as those from gotoAndPlay or the step
            // before, so that changes() below tells of this one advance alone.
            layout.root().takeChanges();
            dance.advance();
            QCOMPARE(dance.currentFrame(), frame);
            QCOMPARE(dance.drawnChildren(), std::vector{dance.frames()[size_t(frame - 1)]});
            // A pose held is nothing to draw again.
            const bool held = frame % 2 == 0;
            // Frames 2 and 4 show the same group as 1 and 3, so nothing is reported; frames 3 and
            // 5 bring in a new group and must report something.
            QCOMPARE(layout.root().changes().objects.empty(), held);
        }
        QVERIFY(!dance.isPlaying());
        const Layout copy = layout.copy();
        // The copy must keep the sharing as well, with repeated frames pointing to one group of
        // its own and not to a group per frame.
        QCOMPARE(heldAs(copy.get<Clip>(QStringLiteral("dance"))), heldAs(dance));
        // Frames holding named objects are never one group: the names would stand twice.
        const QByteArray named =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"><g id=\"c\">"
            "<g class=\"frame\"><g id=\"n\"><rect width=\"1\" height=\"1\"/></g></g>"
            "<g class=\"frame\"><g id=\"n\"><rect width=\"1\" height=\"1\"/></g></g>"
            "</g></svg>";
        // The two frames are written alike, so if they were merged the id n would occur once and
        // loading would succeed. QFAIL is reached only when load does not throw.
        try {
            loadWritten(named, QStringLiteral("named.svg"));
            QFAIL("no error");
        } catch (const LayoutError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("more than once")),
                     error.what());
        }
    }

    void aCopyIsIndependentAndComplete() {
        const Layout layout = fixture();
        // The state is changed before copying, so the copy has something to carry over that
        // differs from a freshly loaded file: frame 2 instead of 1.
        layout.get<Clip>(QStringLiteral("card")).gotoAndStop(2);
        // The handler is added so that the count of 0 below shows that copying leaves tap handlers
        // behind, and not merely that there were none.
        layout.get<Clip>(QStringLiteral("ring"))
            .addTapHandler(QStringLiteral("t"), [](const TapEvent&) {});
        const Layout copy = layout.copy();
        Clip& card = copy.get<Clip>(QStringLiteral("card"));
        QVERIFY(&card != &layout.get<Clip>(QStringLiteral("card")));
        QCOMPARE(card.totalFrames(), 2);
        QCOMPARE(card.currentFrame(), 2);
        QCOMPARE(card.position(), QPointF(600, 300));
        QCOMPARE(copy.get<Clip>(QStringLiteral("star")).width(), 20.0);
        QCOMPARE(copy.get<Clip>(QStringLiteral("ring")).tapHandlerCount(), 0);
        QVERIFY(!copy.get<Clip>(QStringLiteral("hidden_box")).visible());
        QCOMPARE(copy.get<TextField>(QStringLiteral("label")).text(), QStringLiteral("hi"));
        Button& go = copy.get<Button>(QStringLiteral("go"));
        // From here on the copy is changed and the original read: pressing the copy's button and
        // sending its card back to frame 1 must leave the original unpressed and on frame 2.
        go.setPressed(true);
        QCOMPARE(go.width(), 110.0);
        QVERIFY(!layout.get<Button>(QStringLiteral("go")).isPressed());
        card.gotoAndStop(1);
        QCOMPARE(layout.get<Clip>(QStringLiteral("card")).currentFrame(), 2);
    }

    void lookupFailuresNameFileAndId_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("a missing id") << "btn_mulai"
                                      << R"x(tree.svg: id "btn_mulai": missing)x";
        // The id exists here but belongs to another kind of object; the message names both the
        // kind found and the kind asked for through the template argument.
        QTest::newRow("a text field asked for as a clip")
            << "label"
            << R"x(tree.svg: id "label": is a text field, expected a clip)x";
        // There is a ring directly under the root, but none in card. A path must be followed step
        // by step, not matched by its last id.
        QTest::newRow("a missing nested id") << "card/ring"
                                             << R"x(tree.svg: id "card/ring": missing)x";
    }
    void lookupFailuresNameFileAndId() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const Layout layout = fixture();
        try {
            layout.get<Clip>(path);
            QFAIL("no error");
        } catch (const LayoutError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void artPlacedInAFrameDrawsAsTheSvgDoes_data() {
        // Frame art with a transform of its own, or a <use> of a symbol, is rasterised apart
        // and placed at draw time; a transform the loader does not read stays inside the art.
        QTest::addColumn<QString>("transform");
        QTest::addColumn<int>("via");
        // Five transforms in three ways of writing make fifteen rows; the suffix in how keeps
        // their names apart.
        for (const int via : {kInline, kUse, kUseInPlacedArt}) {
            const char* how = via == kUse              ? ", a symbol's use"
                              : via == kUseInPlacedArt ? ", a use in placed art"
                                                       : "";
            auto row = [&](const char* name, const char* transform) {
                QTest::addRow("%s%s", name, how) << QString::fromLatin1(transform) << via;
            };
            row("translate and rotate", "translate(100,50) rotate(30)");
            row("rotate about a point", "rotate(-45 60 40)");
            row("scale", "translate(20,10) scale(1.5,0.75)");
            row("matrix", "matrix(0.8,0.6,-0.6,0.8,90,20)");
            row("skew, kept in the art", "translate(40,40) skewX(20)");
        }
    }
    void artPlacedInAFrameDrawsAsTheSvgDoes() {
        QFETCH(QString, transform);
        QFETCH(int, via);
        // Two colours are used because the centre of one blob shows only where it went; two
        // centres together also show how the art was turned.
        const QString art = QStringLiteral(R"x(<rect width="60" height="20" fill="#e8453c"/>)x"
                                           R"x(<circle cx="10" cy="30" r="8" fill="#3d8bff"/>)x");
        // The first place takes the defs, the second the art. The stroke is set on a group outside
        // the art, so art drawn through a use has to inherit it, and the clip's own move by (10,5)
        // has to combine with the transform under test.
        const QString page =
            QStringLiteral(R"x(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="150">)x"
                           R"x(%1<g id="anim" transform="translate(10,5)"><g class="frame">)x"
                           R"x(<g stroke="#000" stroke-width="3">%2</g></g></g></svg>)x");
        // What Qt's SVG renderer draws; the use's x and y move the art within its transform.
        const QByteArray svg =
            page.arg(QString(), QStringLiteral("<g transform=\"%1\">%2</g>").arg(transform, art))
                .toUtf8();
        const QString symbol = QStringLiteral("<defs><symbol id=\"s\">%1</symbol></defs>").arg(art);
        // In both use variants translate(-5,4) and x=5, y=-4 cancel out: -5 + 5 = 0 and 4 - 4 = 0.
        // What is left is the row's transform, so the plain SVG serves as reference for all three,
        // while a loader that dropped either part would shift the art. The inline variant loads
        // the reference itself.
        const QByteArray loaded =
            via == kUse ? page.arg(symbol, QStringLiteral("<use href=\"#s\" transform=\"%1 "
                                                          "translate(-5,4)\" x=\"5\" y=\"-4\"/>")
                                               .arg(transform))
                              .toUtf8()
            : via == kUseInPlacedArt
                ? page.arg(symbol, QStringLiteral("<g transform=\"%1\"><use href=\"#s\" "
                                                  "transform=\"translate(-5,4)\" x=\"5\" "
                                                  "y=\"-4\"/></g>")
                                       .arg(transform))
                      .toUtf8()
                : svg;
        const Layout layout = loadWritten(loaded, QStringLiteral("placed.svg"));
        // Drawn larger than designed, as on a big screen.
        QImage drawn(300, 225, QImage::Format_ARGB32_Premultiplied), expected = drawn;
        // A new QImage holds undefined pixels, and the two share them until written to. Each fill
        // gives its image its own white background, on which the art's blended edges compare
        // alike.
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(1.5, 1.5);
            // The context is given the same scale as the painter. The inner block ends both
            // painters before the images are read.
            RenderContext context(1.5);
            context.drawChild(painter, layout.root());
            QPainter reference(&expected);
            reference.setRenderHint(QPainter::Antialiasing);
            // The target rectangle is the 200 by 150 canvas times 1.5, matching the scale set on
            // the other painter.
            QSvgRenderer(svg).render(&reference, QRectF(0, 0, 300, 225));
        }
        // Each colour's blob lands where the SVG puts it, as large: edges may resample when
        // placed art turns or scales, the art itself does not move.
        for (const QColor colour : {QColor(0xe8453c), QColor(0x3d8bff)}) {
            // Finds the centre and the number of pixels close to the colour. Differences of the
            // three channels are summed: for the red (232,69,60), white is 23 + 186 + 195 = 404
            // away and the black stroke 361, so both fall outside 60, as do pixels half blended
            // with either.
            auto blob = [&](const QImage& image) {
                QPointF sum;
                int count = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        if (std::abs(c.red() - colour.red()) +
                                std::abs(c.green() - colour.green()) +
                                std::abs(c.blue() - colour.blue()) <
                            60) {
                            sum += QPointF(x, y);
                            ++count;
                        }
                    }
                // With no matching pixel the centre is the origin and the count 0, which avoids a
                // division by zero.
                return std::pair(count ? sum / count : QPointF(), count);
            };
            const auto [drawnAt, drawnArea] = blob(drawn);
            const auto [expectedAt, expectedArea] = blob(expected);
            // Makes sure the reference shows the colour at all, and keeps the area tolerance below
            // usable: the division is on integers, so 51 pixels still allow a difference of up to
            // 9.
            QVERIFY(expectedArea > 50);
            // The limit is one pixel of the enlarged image, about two thirds of a design unit.
            QVERIFY2(QLineF(drawnAt, expectedAt).length() < 1.0,
                     qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                    .arg(drawnAt.x())
                                    .arg(drawnAt.y())
                                    .arg(expectedAt.x())
                                    .arg(expectedAt.y())));
            QVERIFY2(std::abs(drawnArea - expectedArea) < expectedArea / 5,
                     qPrintable(QStringLiteral("%1 vs %2").arg(drawnArea).arg(expectedArea)));
        }
    }

    void badFilesFailAtLoadNamingTheElement_data() {
        QTest::addColumn<QByteArray>("svg");
        // The message is only the beginning of the error text, so a row can stop where the wording
        // is not fixed, as after the line number of broken XML, where the parser's own words
        // follow.
        QTest::addColumn<QString>("message");
        QTest::newRow("broken XML") << QByteArray("<svg><g id=\"x\"></svg>") << "bad.svg: line 1: ";
        QTest::newRow("not an SVG")
            << QByteArray("<html/>") << "bad.svg: <html>: the root element is not <svg>";
        QTest::newRow("a rotated named object")
            << QByteArray(
                   "<svg><g id=\"x\" transform=\"rotate(10)\"><rect width=\"9\" "
                   "height=\"9\"/></g></svg>")
            << R"x(bad.svg: id "x": transform "rotate(10)" is not translate(x,y) [scale(s)])x";
        // A number with a stray sign or point once read as 0, putting the object at the edge
        // or scaling it away without a word.
        QTest::newRow("a named object moved by no number")
            << QByteArray(
                   "<svg><g id=\"x\" transform=\"translate(20-20)\"><rect width=\"9\" "
                   "height=\"9\"/></g></svg>")
            << R"x(bad.svg: id "x": transform "translate(20-20)" is not translate(x,y) [scale(s)])x";
        QTest::newRow("a named object scaled by no number")
            << QByteArray(
                   "<svg><g id=\"x\" transform=\"translate(1,1) scale(2,0..)\"><rect width=\"9\" "
                   "height=\"9\"/></g></svg>")
            << R"x(bad.svg: id "x": transform "translate(1,1) scale(2,0..)" is not translate(x,y) [scale(s)])x";
        QTest::newRow("a skewed named object")
            << QByteArray(
                   "<svg><g id=\"x\" transform=\"skewX(10)\"><rect width=\"9\" "
                   "height=\"9\"/></g></svg>")
            << R"x(bad.svg: id "x": transform "skewX(10)" is not translate(x,y) [scale(s)])x";
        QTest::newRow("an id used twice")
            << QByteArray(
                   "<svg><rect id=\"x\" width=\"9\" height=\"9\"/><rect id=\"x\" width=\"9\" "
                   "height=\"9\"/></svg>")
            << R"x(bad.svg: id "x": the id appears more than once)x";
        QTest::newRow("a button with one look")
            << QByteArray(
                   "<svg><g id=\"b\"><g class=\"up\"><rect width=\"9\" "
                   "height=\"9\"/></g></g></svg>")
            << R"x(bad.svg: id "b": a button needs both an "up" and a "down" look)x";
        // The outer group has no id, so it is no clip that could own frames. An element without an
        // id is named by its tag and line instead.
        QTest::newRow("a frame outside any clip")
            << QByteArray(
                   "<svg><g><g class=\"frame\"/><rect id=\"r\" width=\"9\" "
                   "height=\"9\"/></g></svg>")
            << R"x(bad.svg: <g> on line 1: class "frame" only belongs directly inside a named clip or button)x";
        QTest::newRow("a text field without a size")
            << QByteArray("<svg><text id=\"t\" x=\"0\" y=\"0\">1</text></svg>")
            << R"x(bad.svg: id "t": a text field needs a font-size in pixels)x";
        // The number is written back in the loader's own form, so 2.4e21px in the file appears as
        // 2.4e+21 in the message.
        QTest::newRow("a text field of absurd size")
            << QByteArray("<svg><text id=\"t\" font-size=\"2.4e21px\">1</text></svg>")
            << R"x(bad.svg: id "t": font-size 2.4e+21 is larger than 4096 pixels)x";
        QTest::newRow("a use of no symbol")
            << QByteArray("<svg><g id=\"c\"><g class=\"frame\"><use href=\"#s\"/></g></g></svg>")
            << R"x(bad.svg: <use> on line 1: uses "#s", which is no <symbol> in <defs>)x";
        {
            // Each symbol draws the next twice: 2^40 copies of a rectangle, written out.
            QByteArray svg =
                "<svg><defs><symbol id=\"s40\"><rect width=\"9\" height=\"9\"/></symbol>";
            // Goes from s39 down to s0, each using the symbol with the next higher number twice:
            // s39 holds 2 rectangles, s38 holds 4, and s0 would hold 2^40, about a million
            // million. Loading must give up before writing them out.
            for (int i = 39; i >= 0; --i)
                svg += QStringLiteral(
                           "<symbol id=\"s%1\"><use href=\"#s%2\"/><use href=\"#s%2\"/>"
                           "</symbol>")
                           .arg(i)
                           .arg(i + 1)
                           .toUtf8();
            svg += "</defs><use href=\"#s0\"/></svg>";
            // The message stops after the first letter of the id, leaving open which symbol of the
            // chain is reported.
            QTest::newRow("uses that double without end") << svg << "bad.svg: id \"s";
        }
        // The use sits inside a group, so the loop has to be found below the symbol's direct
        // children too.
        QTest::newRow("a symbol that uses itself")
            << QByteArray(
                   "<svg><defs><symbol id=\"s\"><g><use href=\"#s\"/></g></symbol></defs>"
                   "<use href=\"#s\"/></svg>")
            << R"x(bad.svg: id "s": the symbol uses itself)x";
        QTest::newRow("a symbol without an id")
            << QByteArray(
                   "<svg><defs><symbol><rect width=\"9\" height=\"9\"/></symbol></defs></svg>")
            << R"x(bad.svg: <symbol> on line 1: a symbol needs an id)x";
        QTest::newRow("opacity on a named object")
            << QByteArray(
                   "<svg><g id=\"x\" opacity=\"0.5\"><rect width=\"9\" height=\"9\"/></g></svg>")
            << R"x(bad.svg: id "x": opacity on a named object or its group is not supported; put it on the art inside)x";
    }
    void badFilesFailAtLoadNamingTheElement() {
        QFETCH(QByteArray, svg);
        QFETCH(QString, message);
        try {
            loadWritten(svg, QStringLiteral("bad.svg"));
            QFAIL("loaded");
        } catch (const LayoutError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
        }
    }

    void aNamedObjectTakesItsMoveAndScaleFromItsTransform_data() {
        QTest::addColumn<QString>("transform");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("scaleY");
        QTest::newRow("none") << "" << QPointF(0, 0) << 1.0 << 1.0;
        QTest::newRow("a move") << "translate(12.5,-4)" << QPointF(12.5, -4) << 1.0 << 1.0;
        // A translate with one number leaves y at 0, and spaces around the call and inside its
        // brackets are allowed.
        QTest::newRow("a move along x, spaces between")
            << " translate( 7 ) " << QPointF(7, 0) << 1.0 << 1.0;
        QTest::newRow("a move and a scale")
            << "translate(600 300) scale(2)" << QPointF(600, 300) << 2.0 << 2.0;
        // Covers the number forms SVG permits: +1e1 is 10, 2. is 2 and .5 is 0.5. The negative
        // scale must keep its sign.
        QTest::newRow("a move and a scale on each axis")
            << "translate(+1e1,2.) scale(.5,-3)" << QPointF(10, 2) << 0.5 << -3.0;
        // The scale applies to the move that follows it: 2 * 5 = 10 and 2 * 1 = 2, while the scale
        // itself stays 2.
        QTest::newRow("a scale first, moving by the scaled amount")
            << "scale(2) translate(5,1)" << QPointF(10, 2) << 2.0 << 2.0;
        // With the second and third numbers 0 there is no turn or skew, so 2 and 3 are the scales
        // and 4 and 5 the move.
        QTest::newRow("a matrix that only moves and scales")
            << "matrix(2,0,0,3,4,5)" << QPointF(4, 5) << 2.0 << 3.0;
    }
    void aNamedObjectTakesItsMoveAndScaleFromItsTransform() {
        QFETCH(QString, transform);
        QFETCH(QPointF, position);
        QFETCH(double, scaleX);
        QFETCH(double, scaleY);
        const Layout layout =
            loadWritten(QStringLiteral("<svg><g id=\"x\" transform=\"%1\"><rect width=\"9\" "
                                       "height=\"9\"/></g></svg>")
                            .arg(transform)
                            .toUtf8(),
                        QStringLiteral("placed.svg"));
        const Clip& x = layout.get<Clip>(QStringLiteral("x"));
        QCOMPARE(x.position(), position);
        QCOMPARE(x.scaleX(), scaleX);
        QCOMPARE(x.scaleY(), scaleY);
    }

    void attributesReadAsTheDocumentGivesThem_data() {
        // However a value is spelled (entities, quotes, line breaks, declarations around it, a
        // DTD's defaults), the loader reads the value XML gives, and the art after it whole.
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("id");
        // The group argument is only the opening tag; the row adds the art and the closing tags.
        // The first rectangle spans 0 to 9 and the second 11 to 20, so a width of 20 needs both.
        // The second also has a > inside a value, where a search for the tag's end could stop too
        // early.
        auto row = [](const char* name, const char* prolog, const char* group, const char* id) {
            QTest::newRow(name) << QByteArray(prolog) + "<svg>" + group +
                                       "<rect width=\"9\" height=\"9\"/>"
                                       "<rect data-note=\"1 > 0\" x=\"11\" width=\"9\" "
                                       "height=\"9\"/></g></svg>"
                                << QString::fromUtf8(id);
        };
        row("plain", "", R"x(<g id="x" transform="translate(12,4)">)x", "x");
        row("single quotes", "", "<g id='x' transform='translate(12,4)'>", "x");
        // The entities stand for &, ! and a comma, so the id to look up is a&b! and the transform
        // reads translate(12,4).
        row("entities", "", "<g id=\"a&amp;b&#x21;\" transform=\"translate(12&#44;4)\">", "a&b!");
        row("a line break", "", "<g id=\"x\" transform=\"translate(12,\n4)\">", "x");
        row("a > in a value", "", R"x(<g data-note="a>b" id="x" transform="translate(12,4)">)x",
            "x");
        row("a namespace declared", "",
            R"x(<g xmlns:n="urn:n" id="x" n:note="n" transform="translate(12,4)">)x", "x");
        // The tag itself has no transform; the value comes only from the attribute default
        // declared in the DOCTYPE.
        row("a default from the DTD",
            "<!DOCTYPE svg [<!ATTLIST g transform CDATA \"translate(12,4)\">]>", R"x(<g id="x">)x",
            "x");
    }
    void attributesReadAsTheDocumentGivesThem() {
        QFETCH(QByteArray, svg);
        QFETCH(QString, id);
        const Layout layout = loadWritten(svg, QStringLiteral("spelled.svg"));
        const Clip& x = layout.get<Clip>(id);
        QCOMPARE(x.position(), QPointF(12, 4));
        // Both rectangles drawn: 20 wide.
        QCOMPARE(x.width(), 20.0);
    }

    void aBackdropIsCutAtTheCanvasAndHeldWithoutAlpha_data() {
        QTest::addColumn<int>("backdropWidth");
        QTest::addColumn<double>("scale");
        // Whether the backdrop is expected to be kept at three bytes a pixel, which needs it to
        // cover every pixel of the canvas fully. Scales 1 and 1.5 give whole sizes, 200 by 150 and
        // 300 by 225; 1.062 gives 212.4 by 159.3.
        QTest::addColumn<bool>("threeBytes");
        QTest::addRow("covering, at the design size") << 200 << 1.0 << true;
        QTest::addRow("covering, half as large again") << 200 << 1.5 << true;
        // Its edges fall inside pixels, which are partly covered.
        QTest::addRow("covering, at an odd scale") << 200 << 1.062 << false;
        // Leaves a strip 10 units wide at the right that only the half-transparent ornament
        // touches, so alpha is needed.
        QTest::addRow("short of the canvas's edge") << 190 << 1.0 << false;
    }
    void aBackdropIsCutAtTheCanvasAndHeldWithoutAlpha() {
        QFETCH(int, backdropWidth);
        QFETCH(double, scale);
        QFETCH(bool, threeBytes);
        // A backdrop with an ornament over the canvas's edge, and a named clip's art over it too.
        const QByteArray svg =
            QStringLiteral(
                R"x(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="150">)x"
                R"x(<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="150" )x"
                R"x(gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#fdeef4"/>)x"
                R"x(<stop offset="1" stop-color="#3d8bff"/></linearGradient></defs>)x"
                R"x(<rect width="%1" height="150" fill="url(#sky)"/>)x"
                R"x(<circle cx="195" cy="10" r="20" fill="#fff" fill-opacity="0.5"/>)x"
                R"x(<g id="ball"><circle cx="190" cy="140" r="30" fill="#e8453c"/></g></svg>)x")
                .arg(backdropWidth)
                .toUtf8();
        const Layout layout = loadWritten(svg, QStringLiteral("backdrop.svg"));
        // The rectangle and the ornament come before the first named object and form one shape,
        // the root's first child. The cast is unchecked and relies on that order in the SVG.
        const auto& backdrop = static_cast<const Shape&>(*layout.root().children().front());
        // The ornament reaches x = 195 + 20 = 215 and y = 10 - 20 = -10, yet the bounds end at the
        // canvas. They are the same with the 190 wide rectangle, as the ornament still reaches the
        // right edge.
        QCOMPARE(backdrop.artBounds(), QRectF(0, 0, 200, 150));
        // Art in a named clip is not cut: 190 + 30 = 220 lies beyond the canvas.
        QCOMPARE(layout.get<Clip>(QStringLiteral("ball")).contentBounds().right(), 220.0);

        const QSize size(qRound(200 * scale), qRound(150 * scale));
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied), expected = drawn;
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        // The counter is shared by all shapes and keeps growing, so only the difference around one
        // drawing says what that drawing made.
        const quint64 before = Shape::rasterBytesMade();
        {
            // The backdrop is drawn alone, on a copy, so that the ball's raster is not counted and
            // the image compared later stays white.
            QImage alone = drawn;
            QPainter painter(&alone);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            RenderContext context(scale);
            context.drawChild(painter, backdrop);
        }
        const quint64 bytes = Shape::rasterBytesMade() - before;
        // Each row of a three-byte image is padded to a multiple of four bytes. At width 200 that
        // is (600 + 3) & ~3 = 600, times 150 rows 90000 bytes; the narrow backdrop at the same
        // scale must instead take more than 200 * 150 * 4 = 120000.
        const qsizetype threeBytesPerPixel = ((size.width() * 3 + 3) & ~3) * size.height();
        QVERIFY2(threeBytes ? bytes == quint64(threeBytesPerPixel)
                            : bytes > quint64(size.width() * size.height() * 4),
                 qPrintable(QString::number(bytes)));
        // Taps are tested on the raster drawn, alpha or not.
        QCOMPARE(backdrop.covers(QPointF(199.5, 149.5)), backdropWidth == 200);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            RenderContext context(scale);
            context.drawChild(painter, layout.root());
            QPainter reference(&expected);
            reference.setRenderHint(QPainter::Antialiasing);
            // Here the painter is scaled, not the target stretched to the image: at 1.062 the
            // image is rounded to 212 pixels, and filling it would draw at 1.06 instead.
            reference.scale(scale, scale);
            QSvgRenderer(svg).render(&reference, QRectF(0, 0, 200, 150));
        }
        // Keeps the largest difference found in any colour channel of any pixel. Alpha is left
        // out, as both images started opaque white. One step out of 255 is allowed for rounding.
        int most = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(most <= 1, qPrintable(QString::number(most)));
    }

    void aMissingFileNamesIt() {
        try {
            Layout::load(QStringLiteral("/nonexistent/awal.svg"));
            QFAIL("loaded");
        } catch (const LayoutError& error) {
            // The error gives the file name without its directory; the reason after "file: " is
            // left open.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("awal.svg: file: ")),
                     error.what());
        }
    }
};

// Supplies main, which sets up the Qt application object and runs the slots. The .moc file has to
// be included after the class because a Q_OBJECT class defined in a .cpp file has no header for
// moc's output to include.
QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
