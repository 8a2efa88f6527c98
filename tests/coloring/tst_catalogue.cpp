/*
 * Checks the picture catalogue against a table of settings written out here, against rules that
 * hold across its entries, and against the artwork of the pages. The artwork test paints a page's
 * regions into a map of region numbers, reads the printed numbers from the same layout file as
 * plain XML, and looks up each number's position in the map to learn which region it labels. The
 * same map then gives the largest disc a region can hold. The smallest disc and digit height are
 * gathered in one member across the data rows and logged once at the end.
 */
#include <QDomDocument>
#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

#include "App.h"
#include "AppFrames.h"
#include "PictureCatalogue.h"
#include "display/Shape.h"
#include "layout/Layout.h"

using namespace PictureCatalogue;

// The twelve picture entries, and every picture's artwork against its entry: its regions,
// the number printed in each, and room for a child's finger.
class CatalogueTest : public QObject {
    Q_OBJECT

    struct Found {
        // Both start far above a real measure, so the first std::min replaces them. They carry
        // over from row to row because Qt Test runs all rows on one object.
        double smallestDisc = 1e9;
        double smallestDigits = 1e9;
    } found_;

    // Walks the tree depth first, so nested shapes are found too. The pointers are borrowed from
    // the page and are good only while its Layout lives.
    static void collectShapes(const DisplayObject& object, std::vector<const Shape*>& out) {
        if (object.kind() == DisplayObject::Kind::Shape)
            out.push_back(static_cast<const Shape*>(&object));
        for (const auto& child : object.children()) collectShapes(*child, out);
    }

    // Which region is on top at every pixel of the page (0: none).
    static std::vector<int> regionMap(const Layout& page, int regions) {
        // Stored row by row: pixel (x, y) is at y * width + x. Regions are written in ascending
        // number, so where two overlap the higher number stays.
        std::vector<int> map(size_t(Stage::kDesignWidth * Stage::kDesignHeight), 0);
        for (int k = 1; k <= regions; ++k) {
            const Clip& region = page.get<Clip>(QStringLiteral("a%1").arg(k));
            std::vector<const Shape*> shapes;
            collectShapes(region, shapes);
            const QTransform toLocal = region.globalTransform().inverted();
            // Cut to the page so that the index below stays inside the map. A region wholly off
            // the page leaves an empty box, and the loops do not run.
            const QRect box =
                region.globalTransform().mapRect(region.contentBounds()).toAlignedRect() &
                QRect(0, 0, Stage::kDesignWidth, Stage::kDesignHeight);
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    // The half steps test the pixel's centre, taken back from page coordinates
                    // into the region's own.
                    const QPointF local = toLocal.map(QPointF(x + 0.5, y + 0.5));
                    for (const Shape* shape : shapes)
                        if (shape->covers(local)) map[size_t(y * Stage::kDesignWidth + x)] = k;
                }
        }
        return map;
    }

    // Diameter of the largest disc inside the pixels labelled `k` (chamfer distance).
    static double largestDisc(const std::vector<int>& map, int k) {
        // Two sweeps over the map: the first carries distances in from the left and above, the
        // second from the right and below. After the first alone, a pixel would know nothing of an
        // edge to its right or beneath it.
        const int w = Stage::kDesignWidth, h = Stage::kDesignHeight;
        std::vector<double> d(map.size());
        // Pixels of the region start as endlessly far from an edge; the others are the edge, at 0.
        for (size_t i = 0; i < map.size(); ++i) d[i] = map[i] == k ? 1e9 : 0;
        const double a = 1.0, b = std::sqrt(2.0);
        auto at = [&](int x, int y) -> double& { return d[size_t(y * w + x)]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y) == 0) continue;
                // The page's border counts as an edge one step away. Testing for it first also
                // keeps the neighbour lookups inside the array.
                double v = (x == 0 || y == 0)
                               ? 1
                               : std::min({at(x - 1, y) + a, at(x, y - 1) + a, at(x - 1, y - 1) + b,
                                           x + 1 < w ? at(x + 1, y - 1) + b : 1e9});
                at(x, y) = std::min(at(x, y), v);
            }
        // Measured during the second sweep, since a pixel's distance is final once that sweep has
        // passed it.
        double best = 0;
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                if (at(x, y) == 0) continue;
                double v = (x + 1 == w || y + 1 == h)
                               ? 1
                               : std::min({at(x + 1, y) + a, at(x, y + 1) + a, at(x + 1, y + 1) + b,
                                           x > 0 ? at(x - 1, y + 1) + b : 1e9});
                at(x, y) = std::min(at(x, y), v);
                best = std::max(best, at(x, y));
            }
        // Distances run to the centre of the nearest pixel outside, so a long strip three pixels
        // wide ends as 1, 2, 1 and gives 4. A region without pixels gives 0.
        return 2 * best;
    }

private slots:
    void everyEntryHoldsItsPicturesSettings_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("pageFrame");
        QTest::addColumn<int>("resultFrame");
        QTest::addColumn<int>("regions");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("backSlot");
        QTest::addColumn<QString>("backTarget");
        QTest::addColumn<QString>("nextSlot");
        QTest::addColumn<QString>("nextTarget");
        // Takes the columns in the order declared above; an empty slot name stands for no slot.
        auto row = [](int n, int screen, int page, int result, int regions, int period,
                      const char* backSlot, const char* backTarget, const char* nextSlot,
                      const char* nextTarget) {
            QTest::addRow("picture %d", n)
                << n << screen << page << result << regions << period << QString(backSlot)
                << QString(backTarget) << QString(nextSlot) << QString(nextTarget);
        };
        // Read as: picture 1 is on screen 1, its page at frame 121 and its result at 126, with 16
        // regions and period 3; back has no slot, next has 1a, and both lead to loading1.
        row(1, 1, 121, 126, 16, 3, "", "loading1", "1a", "loading1");
        row(2, 1, 133, 138, 8, 2, "1a", "loading1", "1a", "loading1");
        row(3, 1, 144, 150, 18, 2, "", "loading1", "1a", "loading1");
        row(4, 1, 157, 163, 15, 2, "1a", "loading1", "1a", "loading1");
        row(5, 1, 170, 176, 18, 2, "", "pilih1", "1a", "loading1");
        row(6, 1, 183, 189, 10, 2, "", "pilih2", "1a", "loading1");
        row(7, 2, 195, 199, 21, 0, "", "loading2", "2a", "loading2");
        row(8, 2, 205, 209, 14, 0, "2a", "loading2", "2a", "loading2");
        row(9, 2, 215, 220, 19, 0, "", "loading2", "2a", "loading2");
        row(10, 2, 227, 232, 17, 0, "", "loading2", "2a", "loading2");
        row(11, 2, 239, 244, 16, 0, "", "loading2", "2a", "loading2");
        row(12, 2, 251, 256, 18, 0, "", "loading2", "2a", "loading2");
    }
    void everyEntryHoldsItsPicturesSettings() {
        QFETCH(int, picture);
        QFETCH(int, screen);
        QFETCH(int, pageFrame);
        QFETCH(int, resultFrame);
        QFETCH(int, regions);
        QFETCH(int, period);
        QFETCH(QString, backSlot);
        QFETCH(QString, backTarget);
        QFETCH(QString, nextSlot);
        QFETCH(QString, nextTarget);
        // A slot other than these two becomes the empty text the table uses.
        const auto slotName = [](AdSlot slot) {
            return QString(slot == Slot1a ? "1a" : slot == Slot2a ? "2a" : "");
        };
        const Entry& e = entry(picture);
        QCOMPARE(e.selectionScreen, screen);
        QCOMPARE(e.pageFrame, pageFrame);
        QCOMPARE(e.resultFrame, resultFrame);
        QCOMPARE(e.regionCount, regions);
        QCOMPARE(e.wrongCheckPeriod, period);
        // This slot has no column of its own: it follows from the period, 1a where the period is
        // above 0 and none where it is 0.
        QCOMPARE(slotName(e.checkFailedSlot), QString(period > 0 ? "1a" : ""));
        QCOMPARE(slotName(e.backSlot), backSlot);
        QCOMPARE(label(e.backTarget), backTarget);
        QCOMPARE(slotName(e.nextSlot), nextSlot);
        QCOMPARE(label(e.nextTarget), nextTarget);
    }

    // Guards the rules that a new or edited entry must still keep, apart from the exact values in
    // the table above.
    void theTableHoldsTheCataloguesInvariants() {
        int regions = 0;
        for (int n = 1; n <= kPictures; ++n) {
            const Entry& e = entry(n);
            QCOMPARE(e.picture, n);
            QCOMPARE(e.progressSlot(), n);
            QVERIFY(e.regionCount >= 1 && e.regionCount <= kMostRegions);
            regions += e.regionCount;
            // Runs past the entry's own count, so that places without a region must read 0. A
            // region may expect shades 1 to 40, which leaves out the palette's last eight, 41 to
            // 48.
            for (int k = 1; k <= kMostRegions; ++k) {
                if (k <= e.regionCount)
                    QVERIFY2(e.expectedShade(k) >= 1 && e.expectedShade(k) <= 40,
                             qPrintable(QString::number(n)));
                else
                    QCOMPARE(e.expectedShade(k), 0);
            }
            const bool first = n <= 6;
            QCOMPARE(e.selectionScreen, first ? 1 : 2);
            QCOMPARE(e.nextSlot, first ? Slot1a : Slot2a);
            QCOMPARE(label(e.nextTarget), QString(first ? "loading1" : "loading2"));
            QCOMPARE(e.wrongCheckPeriod > 0, first);
            QCOMPARE(e.checkFailedSlot, first ? Slot1a : None);
            // A back button may go without a slot, but if it has one it must be that of the
            // picture's own screen.
            if (e.backSlot != None) QCOMPARE(e.backSlot, first ? Slot1a : Slot2a);
        }
        // The region column of the table above: 85 for pictures 1 to 6 and 105 for pictures 7 to
        // 12.
        QCOMPARE(regions, 190);
        QCOMPARE(entry(1).wrongCheckPeriod, 3);
        QCOMPARE(label(entry(5).backTarget), QStringLiteral("pilih1"));
        QCOMPARE(label(entry(6).backTarget), QStringLiteral("pilih2"));
    }

    // Asks for names up to the largest count on each page, so a surplus region fails as well as a
    // missing one.
    void everyPageHasExactlyItsRegions() {
        for (int n = 1; n <= kPictures; ++n) {
            const Layout page = Layout::load(App::layoutPath(":/assets", AppFrames::pageLabel(n)));
            for (int k = 1; k <= kMostRegions; ++k)
                QVERIFY2(bool(page.root().find(QStringLiteral("a%1").arg(k))) ==
                             (k <= entry(n).regionCount),
                         qPrintable(QStringLiteral("pc_%1: a%2").arg(n).arg(k)));
        }
    }

    void everyRegionShowsItsShadeAndFitsAFinger_data() {
        QTest::addColumn<int>("picture");
        for (int n = 1; n <= kPictures; ++n) QTest::addRow("picture %d", n) << n;
    }
    void everyRegionShowsItsShadeAndFitsAFinger() {
        QFETCH(int, picture);
        const Entry& e = entry(picture);
        const QString path = App::layoutPath(":/assets", AppFrames::pageLabel(picture));
        const Layout page = Layout::load(path);
        // One map serves both checks: which region lies under a number, and how large a disc the
        // region holds.
        const std::vector<int> map = regionMap(page, e.regionCount);

        // The printed numbers: the dark text of each pair in the numbers group.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument dom;
        QVERIFY(dom.setContent(&file));
        QDomElement numbers;
        const QDomNodeList groups = dom.elementsByTagName("g");
        for (int i = 0; i < groups.size(); ++i)
            if (groups.at(i).toElement().attribute("class") == "numbers")
                numbers = groups.at(i).toElement();
        QVERIFY2(!numbers.isNull(), "no numbers group");
        // Text positions are relative to the numbers group, so the shifts of the group and its
        // ancestors are added up to reach page coordinates. Only translate is read here; other
        // transforms add nothing.
        QPointF offset;
        static const QRegularExpression translate(R"(translate\(\s*([-\d.]+)[\s,]+([-\d.]+)\s*\))");
        for (QDomNode n = numbers; n.isElement(); n = n.parentNode()) {
            const auto m = translate.match(n.toElement().attribute("transform"));
            if (m.hasMatch()) offset += QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
        // One place more than there are regions, so that region k sits at index k.
        std::vector<QStringList> printed(size_t(e.regionCount + 1));
        for (QDomElement t = numbers.firstChildElement("text"); !t.isNull();
             t = t.nextSiblingElement("text")) {
            if (t.attribute("fill") == "#ffffff") continue;  // the halo under each number
            QFont font(t.attribute("font-family"));
            font.setBold(true);
            font.setPixelSize(qRound(t.attribute("font-size").toDouble()));
            const QRectF glyphs = QFontMetricsF(font).tightBoundingRect(t.text());
            found_.smallestDigits = std::min(found_.smallestDigits, glyphs.height());
            QVERIFY2(
                glyphs.height() >= 24,
                qPrintable(QStringLiteral("%1 is %2 px high").arg(t.text()).arg(glyphs.height())));
            // The y attribute is the baseline and the glyph box is measured from it, upwards being
            // negative. Digits reaching from -24 to 0 thus move the point up by 12, to their
            // middle.
            const QPointF centre =
                offset + QPointF(t.attribute("x").toDouble(),
                                 t.attribute("y").toDouble() + glyphs.center().y());
            const int k = map[size_t(int(centre.y()) * Stage::kDesignWidth + int(centre.x()))];
            QVERIFY2(
                k > 0,
                qPrintable(QStringLiteral("number %1 lies outside every region").arg(t.text())));
            printed[size_t(k)] << t.text();
        }
        for (int k = 1; k <= e.regionCount; ++k) {
            // Comparing whole lists catches a region with no number, one with two, and one with
            // the wrong shade.
            QCOMPARE(printed[size_t(k)], QStringList{QString::number(e.expectedShade(k))});
            const double disc = largestDisc(map, k);
            found_.smallestDisc = std::min(found_.smallestDisc, disc);
            QVERIFY2(disc >= 36,
                     qPrintable(QStringLiteral("a%1 holds a disc of only %2 px").arg(k).arg(disc)));
        }
    }

    // Runs once, after the last test. If the artwork test was not among those run, both figures
    // are still their starting 1e9.
    void cleanupTestCase() {
        qInfo(
            "smallest inscribed disc over all regions: %.1f px; smallest printed number: %.1f px "
            "high",
            found_.smallestDisc, found_.smallestDigits);
    }
};

QTEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
