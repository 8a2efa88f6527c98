/*
 * Loads the layouts and sounds built in under :/assets and checks them against the constants and
 * sizes the program relies on. The layout checks walk the display tree recursively, one to count
 * shapes that cannot be drawn, the other to gather what can be tapped. Two tests go further and
 * launch a Harness, to compare rendered pixels and to ask the running stage where a tap would
 * land. Each test loads what it needs, so the tests share no state and can run in any order.
 */
#include <QTest>

#include "App.h"
#include "AppFrames.h"
#include "Cues.h"
#include "FirstScreen.h"
#include "Harness.h"
#include "display/Shape.h"
#include "layout/Layout.h"
#include "sound/Wav.h"

#include <QDir>
#include <QPainter>

// Every shipped layout and sound against what the program and a child's fingers need of it.
class AssetsTest : public QObject {
    Q_OBJECT

    static Layout load(const char* name) {
        return Layout::load(App::layoutPath(QStringLiteral(":/assets"), QString::fromLatin1(name)));
    }

    // Gathers depth first, a parent before its children, and leaves out the object it is first
    // called with. The pointers are borrowed from the tree, so the layout must outlive the list.
    static void collectTappable(DisplayObject& parent, QList<DisplayObject*>& out) {
        for (const auto& child : parent.children()) {
            if (child->isTappable()) out << child.get();
            collectTappable(*child, out);
        }
    }

    // Returns the number of bad shapes in the whole subtree and goes on after the first, so one
    // run warns of each by its path. The kind is tested before the cast to Shape, which is valid
    // for no other kind.
    static int checkShapes(const DisplayObject& object, const QString& file) {
        int bad = 0;
        if (object.kind() == DisplayObject::Kind::Shape &&
            !static_cast<const Shape&>(object).isValid()) {
            qWarning("%s: art under %s cannot be drawn", qPrintable(file),
                     qPrintable(object.path()));
            ++bad;
        }
        for (const auto& child : object.children()) bad += checkShapes(*child, file);
        return bad;
    }

private slots:
    void theShippedSoundsLoad() {
        for (const QString& asset : cueAssets()) {
            QString error;
            const auto pcm = loadWav(QStringLiteral(":/assets/sounds/%1.wav").arg(asset), &error);
            QVERIFY2(pcm, qPrintable(asset + ": " + error));
            // The cast keeps the division in floating point; whole seconds would turn a
            // half-second sound into 0 and fail it.
            const double seconds = double(pcm->samples.size()) / Pcm::kSampleRate;
            QVERIFY2(seconds > 0.1 && seconds < 3.0, qPrintable(asset));
        }
    }

    void everyLayoutLoadsAndAllItsArtDraws() {
        const QStringList files = QDir(QStringLiteral(":/assets/layouts")).entryList({"*.svg"});
        // A missing folder gives an empty list, and the loop below would then pass without
        // checking anything.
        QVERIFY(files.size() >= 30);
        for (const QString& file : files) {
            const Layout layout = Layout::load(QStringLiteral(":/assets/layouts/") + file);
            QCOMPARE(checkShapes(layout.root(), file), 0);
        }
    }

    void animationsHaveTheirFrames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frames");
        QTest::newRow("intro") << "intro" << AppFrames::kIntroLast;
        // Last minus first, one less than the frames counted inclusively: a range from 10 to 15
        // would expect 5.
        QTest::newRow("loading1") << "loading1" << AppFrames::kLoading1Last - AppFrames::kLoading1;
        QTest::newRow("loading2") << "loading2" << AppFrames::kLoading2Last - AppFrames::kLoading2;
    }
    void animationsHaveTheirFrames() {
        QFETCH(QString, name);
        QFETCH(int, frames);
        const Layout layout = load(name.toLatin1().constData());
        QCOMPARE(layout.root().totalFrames(), frames);
    }

    // The window shows the small first-screen layout until the app takes over on the intro's
    // first frame: the hand-over must not change a pixel, at the design size or scaled.
    void theFirstScreenIsTheIntrosFirstFrame_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void theFirstScreenIsTheIntrosFirstFrame() {
        QFETCH(QSize, size);
        auto picture = [size](Stage& stage) {
            // A new QImage is uninitialised, so the pictures can only match if render paints every
            // pixel.
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            stage.render(painter, size);
            return image;
        };
        FirstScreen first(QStringLiteral(":/assets"));
        const QImage shown = picture(first.stage());
        Harness harness;
        harness.launch();
        QCOMPARE(harness.frame(), 1);
        QVERIFY(shown == picture(harness.stage()));
    }

    void pictureButtonsHaveANormalLookAndACompletedMark() {
        const Layout pilih1 = load("pilih1");
        const Layout pilih2 = load("pilih2");
        for (int picture = 1; picture <= 12; ++picture) {
            // Pictures 1 to 6 have their cards on the first selection screen, 7 to 12 on the
            // second.
            const Layout& layout = picture <= 6 ? pilih1 : pilih2;
            QCOMPARE(layout.get<Clip>(QStringLiteral("btnkepc_%1").arg(picture)).totalFrames(), 2);
        }
    }

    void everyTappableObjectIsBigEnoughForAFinger_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"awal", "pilih1", "pilih2"}) QTest::newRow(name) << name;
    }
    void everyTappableObjectIsBigEnoughForAFinger() {
        QFETCH(QString, name);
        const Layout layout = load(name.toLatin1().constData());
        QList<DisplayObject*> tappable;
        collectTappable(layout.root(), tappable);
        QVERIFY(!tappable.isEmpty());
        for (DisplayObject* object : tappable) {
            if (object->contentBounds().isEmpty()) continue;  // draws nothing: nothing to tap
            // Measured after all the parents' transforms: art 100 wide under a scale of 0.5 counts
            // as 50 and fails. For a turned object this is the upright box around it.
            const QRectF box = object->globalTransform().mapRect(object->contentBounds());
            QVERIFY2(box.width() >= 56 && box.height() >= 56, qPrintable(object->path()));
        }
    }

    void padlocksCoverTheirPictureButtons() {
        // A locked picture cannot be opened: the padlock's veil takes every tap on the card.
        Harness h;
        h.launch();
        h.toTitle();
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
        QVERIFY(h.tap(QStringLiteral("btnnextp_1")));
        // Buttons pop in, growing from nothing, so time must pass before asking where they can be
        // tapped.
        h.seconds(3);
        for (int picture = 7; picture <= 12; ++picture) {
            QVERIFY(!h.stage().tapPoint(h.object(QStringLiteral("btnkepc_%1").arg(picture))));
            QVERIFY(h.stage().tapPoint(h.object(QStringLiteral("gembok_%1").arg(picture))));
        }
    }
};

QTEST_MAIN(AssetsTest)
#include "tst_assets.moc"
