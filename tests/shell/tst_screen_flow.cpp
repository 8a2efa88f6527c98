#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <optional>

#include "AppFrames.h"
#include "Harness.h"
#include "LogCapture.h"
#include "display/Shape.h"

// The app walked through its real screens: frames, moves, the back key, cues and pop-ins.
class ScreenFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    // Rests on the screen as a window does: frames drawn until nothing moves (an interlude
    // plays into the screen after it), then every slice of its idle work.
    void restOnScreen() {
        const QSize size(Stage::kDesignWidth, Stage::kDesignHeight);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int frame = 0;
             frame == 0 || (frame < 10 * Stage::kTicksPerSecond && h->stage().isAnimating());
             ++frame) {
            h->frames(1);
            QPainter painter(&image);
            h->stage().render(painter, size);
        }
        while (h->stage().prepare(size)) {
        }
    }
    // How many rasters a tap on `path` and its new screen's first frame make, beyond the
    // button's hit mask.
    quint64 rastersMadeByTap(const QString& path) {
        h->stage().tapPoint(h->object(path));
        const quint64 before = Shape::rastersMade();
        if (!h->tap(path)) return ~quint64(0);
        QImage image(Stage::kDesignWidth, Stage::kDesignHeight,
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        h->stage().render(painter, image.size());
        return Shape::rastersMade() - before;
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        h->launch();
    }

    // A screen at rest makes the first frame of what its buttons lead to while the app waits
    // for a tap, so the new screen is on show at once: play, home, a card, back, OK.
    void aTapsNewScreenIsDrawnFromRastersMadeBeforeIt() {
        h->toTitle();
        const struct {
            const char* button;
            const char* leadsTo;
        } taps[] = {{"btn_mulai", "pilih1"},        {"btn_kembaliawal1", "awal"},
                    {"btn_mulai", "pilih1"},        {"btnkepc_1", "pc_1"},
                    {"btnkembalipc_1", "loading1"}, {"btnkepc_1", "pc_1"}};
        for (const auto& tap : taps) {
            restOnScreen();
            QCOMPARE(rastersMadeByTap(QString::fromLatin1(tap.button)), quint64(0));
            QCOMPARE(h->label(), QString::fromLatin1(tap.leadsTo));
        }
        QVERIFY(h->colourByKey(1));
        restOnScreen();
        QCOMPARE(rastersMadeByTap(QStringLiteral("btnok_1")), quint64(0));
        QCOMPARE(h->label(), QStringLiteral("hc_1"));
        // The page is let go, not the frog made ready with it, which now dances on the result.
        const QSize size(Stage::kDesignWidth, Stage::kDesignHeight);
        h->stage().prepare(size);
        const quint64 before = Shape::rastersMade();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        h->stage().render(painter, size);
        QCOMPARE(Shape::rastersMade(), before);
    }

    // The frog is held only where a result is on show or made ready: a result screen left for
    // the selection screens no longer has it, and the next page makes it ready again, so its
    // result dances at once, drawn from what was made before the tap.
    void theFrogLetGoElsewhereIsReadyAgainForTheNextResult() {
        auto frogOn = [this](const char* result) {
            const Timeline& timeline = h->app().timeline();
            return timeline.sceneAt(timeline.frameOf(QString::fromLatin1(result)))
                ->find(QStringLiteral("kodok"));
        };
        h->toTitle();
        for (const char* button : {"btn_mulai", "btnkepc_1"}) {
            restOnScreen();
            QVERIFY(h->tap(QString::fromLatin1(button)));
        }
        for (int picture : {1, 2}) {
            QVERIFY(h->colourByKey(picture));
            restOnScreen();
            QCOMPARE(rastersMadeByTap(QStringLiteral("btnok_%1").arg(picture)), quint64(0));
            DisplayObject* frog = frogOn(picture == 1 ? "hc_1" : "hc_2");
            QVERIFY(frog && static_cast<Clip*>(frog)->isPlaying());
            QCOMPARE(frog->parent()->children().back().get(), frog);
            QVERIFY(h->tap(QStringLiteral("btnnexthc_%1").arg(picture)));
            h->throughInterlude();
            QCOMPARE(h->label(), QStringLiteral("pilih1"));
            restOnScreen();
            QCOMPARE(frogOn("hc_1"), nullptr);
            QCOMPARE(frogOn("hc_2"), nullptr);
            QVERIFY(h->tap(QStringLiteral("btnkepc_2")));
        }
    }

    // An interlude makes the selection screen it plays into while it plays, one shape at a
    // time between its frames: its end shows that screen without rasterising.
    void anInterludeEndsOnASelectionScreenMadeWhileItPlayed() {
        h->toTitle();
        restOnScreen();
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        restOnScreen();
        QVERIFY(h->tap(QStringLiteral("btnkepc_1")));
        restOnScreen();
        QVERIFY(h->tap(QStringLiteral("btnkembalipc_1")));
        QCOMPARE(h->label(), QStringLiteral("loading1"));
        const QSize size(Stage::kDesignWidth, Stage::kDesignHeight);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        std::optional<quint64> madeAtEnd;
        for (int frame = 0; frame < 20 * Stage::kTicksPerSecond && !madeAtEnd; ++frame) {
            // One slice between frames, as a window gives while anything moves, and the
            // raster it started done by the next.
            h->stage().prepare(size);
            QThreadPool::globalInstance()->waitForDone();
            const quint64 before = Shape::rastersMade();
            h->frames(1);
            QPainter painter(&image);
            h->stage().render(painter, size);
            if (h->label() == QStringLiteral("pilih1")) madeAtEnd = Shape::rastersMade() - before;
        }
        QCOMPARE(madeAtEnd, std::optional<quint64>(0));
    }

    void theIntroPlays99TicksIntoTheTitle() {
        QCOMPARE(h->frame(), 1);
        QVERIFY(h->app().timeline().isPlaying());
        // The intro starts on frame 1, so 98 ticks reach frame 99, its last; the tick after that
        // enters the title.
        h->frames(98);
        QCOMPARE(h->frame(), 99);
        QVERIFY(h->sound.events.isEmpty());
        h->frames(1);
        QCOMPARE(h->label(), QStringLiteral("awal"));
        QVERIFY(!h->app().timeline().isPlaying());
        QCOMPARE(h->sound.events, QStringList{"play s_balon"});
        // The title is a stop: many more ticks must not carry the timeline into the frames behind
        // it.
        h->frames(600);
        QCOMPARE(h->label(), QStringLiteral("awal"));
    }

    // Nothing leads back to the intro once the title is on show: its tree is let go.
    void theIntroIsLetGoOnceTheTitleIsOnShow() {
        // One tick short of the title, so the intro's scene is still held and its release can be
        // seen to happen on entry.
        h->frames(AppFrames::kIntroLast - 1);
        QVERIFY(h->app().timeline().sceneAt(1));
        h->frames(1);
        QCOMPARE(h->label(), QStringLiteral("awal"));
        QCOMPARE(h->app().timeline().sceneAt(1), nullptr);
        QVERIFY(h->app().timeline().sceneAt(h->frame()));
    }

    // As the program starts: the screens after the title read on another thread while the
    // intro plays, and every one of them there when the title is left.
    void screensReadBehindTheIntroAreThereAfterIt() {
        h = std::make_unique<Harness>();
        // No ad service is passed, so the harness uses its own; true makes the app read the
        // screens on another thread.
        h->launch(nullptr, true);
        h->frames(AppFrames::kIntroLast);
        QCOMPARE(h->label(), QStringLiteral("awal"));
        QVERIFY(h->readDoneOn);
        // readDoneOn holds the id of the thread that ran the callback, so a read done on the
        // test's own thread would fail here.
        QCOMPARE_NE(*h->readDoneOn, std::this_thread::get_id());
        // Longer than the three seconds of a pop-in, so the start button is at full size.
        h->seconds(4);
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        h->seconds(6);
        QCOMPARE(h->label(), QStringLiteral("pilih1"));
        QVERIFY(h->tap(QStringLiteral("btnkepc_1")));
        h->seconds(4);
        QCOMPARE(h->label(), QStringLiteral("pc_1"));
        QVERIFY(h->chooseShade(1));
        QVERIFY(h->tap(QStringLiteral("a1")));
    }

    void tapsDuringTheIntroDoNothing() {
        // The taps come before each tick, so every intro frame is tried, from the first to the
        // last.
        for (int tick = 1; tick <= AppFrames::kIntroLast; ++tick) {
            // Where the title's buttons will be, and the middle of the screen.
            for (QPointF p : {QPointF(640, 557), QPointF(1195, 82), QPointF(640, 360)}) {
                h->stage().press(p);
                h->stage().release(p);
            }
            // The frame must equal the tick count: a tap may neither skip a part of the intro nor
            // hold it up.
            QCOMPARE(h->frame(), tick);
            h->frames(1);
        }
        QCOMPARE(h->label(), QStringLiteral("awal"));
        // A tap that got through to the title's exit button would show as a quit.
        QVERIFY(!h->stage().hasQuit());
    }

    void theTitlePopsInItsStartButtonToOneAndAHalf() {
        h->toTitle();
        DisplayObject& start = h->object(QStringLiteral("btn_mulai"));
        QCOMPARE(start.scaleX(), 0.0);
        h->seconds(0.5);
        QVERIFY(start.scaleX() > 1.5);  // the spring overshoots
        // With the 0.5 s above this makes the full three seconds, when the scale must be exactly
        // the target.
        h->seconds(2.5);
        QCOMPARE(start.scaleX(), 1.5);
        QCOMPARE(start.scaleY(), 1.5);
        QCOMPARE(h->object(QStringLiteral("btn_keluar1")).scaleX(), 1.0);  // no pop-in
    }

    // Every move the title and selection screens make.
    void buttonsMoveBetweenScreens_data() {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start") << QStringList{"btn_mulai"} << "pilih1";
        QTest::newRow("screen 1 next") << QStringList{"btn_mulai", "btnnextp_1"} << "pilih2";
        QTest::newRow("screen 1 home") << QStringList{"btn_mulai", "btn_kembaliawal1"} << "awal";
        QTest::newRow("screen 2 back")
            << QStringList{"btn_mulai", "btnnextp_1", "btnkembalip_2"} << "pilih1";
        QTest::newRow("screen 2 home")
            << QStringList{"btn_mulai", "btnnextp_1", "btn_kembaliawal2"} << "awal";
        QTest::newRow("home from screen 2, then start leads to screen 1")
            << QStringList{"btn_mulai", "btnnextp_1", "btn_kembaliawal2", "btn_mulai"} << "pilih1";
        for (int picture = 1; picture <= 6; ++picture)
            QTest::addRow("picture %d", picture)
                << QStringList{"btn_mulai", QStringLiteral("btnkepc_%1").arg(picture)}
                << AppFrames::pageLabel(picture);
    }
    void buttonsMoveBetweenScreens() {
        QFETCH(QStringList, taps);
        QFETCH(QString, expected);
        h->toTitle();
        // Each name is looked up on the screen the tap before it led to; a name missing there ends
        // the run through Harness::object().
        for (const QString& name : taps) QVERIFY2(h->tap(name), qPrintable(name));
        QCOMPARE(h->label(), expected);
        QVERIFY(!h->app().timeline().isPlaying());
    }

    void unlockedPicturesOfScreen2OpenTheirPages() {
        // Must come before toTitle(): the title reads the progress files on entry, and later
        // screens use what was read.
        h->unlockScreen2();
        h->toTitle();
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        const int pageFrames[] = {195, 205, 215, 227, 239, 251};
        for (int picture = 7; picture <= 12; ++picture) {
            QVERIFY(h->tap(QStringLiteral("btnnextp_1")));
            QVERIFY(h->tap(QStringLiteral("btnkepc_%1").arg(picture)));
            QCOMPARE(h->label(), AppFrames::pageLabel(picture));
            QCOMPARE(h->frame(), pageFrames[picture - 7]);
            // Goes straight back to screen 1, so that every turn of the loop starts where
            // btnnextp_1 is.
            h->app().timeline().move(QStringLiteral("pilih1"));
        }
    }

    void eachPictureLabelSitsOnItsFrame_data() {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("result");
        // Each pair is the page's frame and then the result's: picture 1 has its page on 121 and
        // its result on 126.
        const int frames[12][2] = {{121, 126}, {133, 138}, {144, 150}, {157, 163},
                                   {170, 176}, {183, 189}, {195, 199}, {205, 209},
                                   {215, 220}, {227, 232}, {239, 244}, {251, 256}};
        for (int n = 1; n <= 12; ++n)
            QTest::addRow("picture %d", n) << n << frames[n - 1][0] << frames[n - 1][1];
    }
    void eachPictureLabelSitsOnItsFrame() {
        QFETCH(int, picture);
        QFETCH(int, page);
        QFETCH(int, result);
        h->toTitle();
        // Moving by label needs no card to tap, so pictures 7 to 12 are reached here though
        // nothing is unlocked.
        h->app().timeline().move(QStringLiteral("pc_%1").arg(picture));
        QCOMPARE(h->frame(), page);
        // The frame number alone would not show whose scene is up; the button carrying the
        // picture's number does.
        QVERIFY(h->stage().screen()->find(QStringLiteral("btnok_%1").arg(picture)));
        h->app().timeline().move(QStringLiteral("hc_%1").arg(picture));
        QCOMPARE(h->frame(), result);
        QVERIFY(h->stage().screen()->find(QStringLiteral("btnnexthc_%1").arg(picture)));
    }

    void theResultScreensStandStill() {
        const int resultFrames[] = {126, 138, 150, 163, 176, 189, 199, 209, 220, 232, 244, 256};
        for (int picture = 1; picture <= 12; ++picture) {
            h->app().timeline().move(AppFrames::resultLabel(picture));
            // A result frame that let the timeline run on would be five frames further by now.
            h->frames(5);
            QCOMPARE(h->frame(), resultFrames[picture - 1]);
        }
    }

    void interludesRun144TicksIntoTheirSelectionScreen_data() {
        QTest::addColumn<QString>("interlude");
        QTest::addColumn<QString>("lands");
        QTest::newRow("loading1") << "loading1"
                                  << "pilih1";
        QTest::newRow("loading2") << "loading2"
                                  << "pilih2";
    }
    void interludesRun144TicksIntoTheirSelectionScreen() {
        QFETCH(QString, interlude);
        QFETCH(QString, lands);
        h->toTitle();
        // Drops the cue of the title, so that the list compared at the end holds only what
        // entering the selection screen played.
        h->sound.events.clear();
        h->app().timeline().move(interlude);
        QVERIFY(h->app().timeline().isPlaying());
        const int first = h->frame();
        Clip* scene = h->stage().screen();
        h->frames(72);
        // The scene starts on its own frame 1, so 72 ticks bring it to 73.
        QCOMPARE(scene->currentFrame(), 73);  // the animation steps with the timeline
        h->frames(71);
        // 72 and 71 ticks make 143, which is the interlude's last frame; tick 144 enters the
        // selection screen.
        QCOMPARE(h->frame(), first + 143);
        // One scene serves the whole interlude: a new one on every frame would start its animation
        // over.
        QCOMPARE(h->stage().screen(), scene);
        h->frames(1);
        QCOMPARE(h->label(), lands);
        // The same entry as by a button: balloon cue, pop-ins, handlers.
        QCOMPARE(h->sound.events, QStringList{"play s_balon"});
        QCOMPARE(
            h->object(lands == "pilih1" ? QStringLiteral("btnkepc_1") : QStringLiteral("btnkepc_7"))
                .scaleX(),
            0.0);
        h->seconds(3);
        // The screen was entered by the timeline and not by a tap, so this shows that its buttons
        // got their handlers that way too.
        QVERIFY(h->tap(lands == "pilih1" ? QStringLiteral("btnnextp_1")
                                         : QStringLiteral("btnkembalip_2")));
    }

    void theBackKeyChangesNothing_data() {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("then");  // a move that needs no button of this issue
        // Ten ticks leave the intro playing; the 99 of the other rows end on the title.
        QTest::newRow("intro") << QStringList{} << 10 << "";
        QTest::newRow("title") << QStringList{} << 99 << "";
        QTest::newRow("selection screen 1") << QStringList{"btn_mulai"} << 99 << "";
        QTest::newRow("selection screen 2") << QStringList{"btn_mulai", "btnnextp_1"} << 99 << "";
        QTest::newRow("coloring page") << QStringList{"btn_mulai", "btnkepc_3"} << 99 << "";
        QTest::newRow("result screen") << QStringList{} << 99 << "hc_4";
        QTest::newRow("interlude") << QStringList{} << 99 << "loading2";
    }
    void theBackKeyChangesNothing() {
        QFETCH(QStringList, taps);
        QFETCH(int, ticks);
        QFETCH(QString, then);
        h->frames(ticks);
        for (const QString& name : taps) QVERIFY(h->tap(name));
        // An empty name means that the taps alone lead to the screen.
        if (!then.isEmpty()) h->app().timeline().move(then);
        const int frame = h->frame();
        const bool playing = h->app().timeline().isPlaying();
        const auto sounds = h->sound.events;
        // No tick runs between the snapshot and the checks, so any difference can only come from
        // the key.
        for (int i = 0; i < 3; ++i) h->backKey();
        QCOMPARE(h->frame(), frame);
        QCOMPARE(h->app().timeline().isPlaying(), playing);
        QCOMPARE(h->sound.events, sounds);
        QVERIFY(!h->stage().hasQuit());
    }

    void theBackKeyWouldLeaveWithoutTheApp() {
        // The guard above is the app's doing: the platform's own back key ends the app.
        ManualClock clock;
        Timeline timeline(1);
        Stage bare(clock, timeline);
        KeyEvent back{Qt::Key_Back};
        bare.keyDown(back);
        QVERIFY(bare.hasQuit());
    }

    void manyVisitsThenOneTapMakeOneMove() {
        h->toTitle();
        // Each visit enters screen 1 twice, from the title and from screen 2. With the tap after
        // the loop that makes 41 entries, and handlers that piled up would show as a count above
        // 1.
        for (int visit = 0; visit < 20; ++visit) {
            QVERIFY(h->tap(QStringLiteral("btn_mulai")));
            QVERIFY(h->tap(QStringLiteral("btnnextp_1")));
            QVERIFY(h->tap(QStringLiteral("btnkembalip_2")));
            QVERIFY(h->tap(QStringLiteral("btn_kembaliawal1")));
        }
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        for (const char* name : {"btnkepc_1", "btnnextp_1", "btn_kembaliawal1"})
            QCOMPARE(h->object(QString::fromLatin1(name)).tapHandlerCount(), 1);
        // One tap on "next" enters screen 2 once: one balloon cue, not twenty.
        h->sound.events.clear();
        QVERIFY(h->tap(QStringLiteral("btnnextp_1")));
        QCOMPARE(h->label(), QStringLiteral("pilih2"));
        QCOMPARE(h->sound.events, QStringList{"play s_balon"});
    }

    void homeStopsAllSoundsBeforeTheTitlesCue() {
        h->toTitle();
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        h->sound.events.clear();
        QVERIFY(h->tap(QStringLiteral("btn_kembaliawal1")));
        // The order matters: a stop after the cue would silence the title's own balloon sound.
        QCOMPARE(h->sound.events, (QStringList{"stop all", "play s_balon"}));
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        QVERIFY(h->tap(QStringLiteral("btnnextp_1")));
        h->sound.events.clear();
        QVERIFY(h->tap(QStringLiteral("btn_kembaliawal2")));
        QCOMPARE(h->sound.events, (QStringList{"stop all", "play s_balon"}));
    }

    void selectionScreensCueThenPopIn() {
        h->toTitle();
        h->sound.events.clear();
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        QCOMPARE(h->sound.events, QStringList{"play s_balon"});
        for (int p = 1; p <= 6; ++p)
            QCOMPARE(h->object(QStringLiteral("btnkepc_%1").arg(p)).scaleX(), 0.0);
        // Next and home have no pop-in and are at full size from the first tick, unlike the cards
        // and the back button of screen 2.
        QCOMPARE(h->object(QStringLiteral("btnnextp_1")).scaleX(), 1.0);
        // Halfway through its pop-in a picture button already opens its picture.
        h->seconds(1.5);
        // A button takes taps at whatever size it has reached; it does not wait for the end of its
        // pop-in.
        QVERIFY(h->tap(QStringLiteral("btnkepc_2")));
        QCOMPARE(h->label(), QStringLiteral("pc_2"));
        h->app().timeline().move(QStringLiteral("pilih2"));
        for (const char* name : {"btnkepc_7", "btnkepc_12", "gembok_7", "btnkembalip_2"})
            QCOMPARE(h->object(QString::fromLatin1(name)).scaleX(), 0.0);
        QCOMPARE(h->object(QStringLiteral("btn_kembaliawal2")).scaleX(), 1.0);
        // The full length of a pop-in, after which the back button must stand at exactly 1.
        h->seconds(3);
        QCOMPARE(h->object(QStringLiteral("btnkembalip_2")).scaleX(), 1.0);
    }

    void enteringAgainRestartsPopInsFromZero() {
        h->toTitle();
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        h->seconds(1);
        QVERIFY(h->tap(QStringLiteral("btnnextp_1")));
        QVERIFY(h->tap(QStringLiteral("btnkembalip_2")));
        // Taken after the return to screen 1, since object() searches only the screen on show.
        DisplayObject& first = h->object(QStringLiteral("btnkepc_1"));
        QCOMPARE(first.scaleX(), 0.0);
        // 2.9 s falls just short of the new pop-in's end, and the 0.2 s below carry it past. The
        // earlier pop-in, had it lived on, would have set the scale to 1 by now.
        h->seconds(2.9);
        QVERIFY(first.scaleX() != 1.0);  // the new pop-in, not the one from a second earlier
        h->seconds(0.2);
        QCOMPARE(first.scaleX(), 1.0);
    }

    void theTitleReadsTheProgressFilesAtEveryEntry() {
        h->toTitle();
        QCOMPARE(h->app().progress().indeksp(3), 0);
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        QString error;
        // Written past the app, straight into storage, so memory and file differ until the title
        // is entered again.
        QVERIFY(h->storage().write(QStringLiteral("p3.txt"), "1", &error));
        QCOMPARE(h->app().progress().indeksp(3), 0);  // screens use what memory holds
        QVERIFY(h->tap(QStringLiteral("btn_kembaliawal1")));
        QCOMPARE(h->app().progress().indeksp(3), 1);
        QVERIFY(h->tap(QStringLiteral("btn_mulai")));
        // A finished picture's card stands on its frame 2, so the mark shows that the value read
        // at the title reached the screen.
        QCOMPARE(static_cast<Clip&>(h->object(QStringLiteral("btnkepc_3"))).currentFrame(), 2);
    }

    void exitEndsTheAppAndTheNextLaunchKeepsProgress() {
        h->unlockScreen2();
        h->toTitle();
        QVERIFY(h->tap(QStringLiteral("btn_keluar1")));
        QVERIFY(h->stage().hasQuit());
        // The folder belongs to the first harness, which stays alive to the end of the test: its
        // temporary directory is removed along with it.
        const QString folder = h->storageDirectory();

        Harness again(folder);
        // Set up before launch(), because the lines checked below are logged while the app starts.
        LogCapture log;
        again.launch();
        QCOMPARE(log.lines.first(), QStringLiteral("data p1 sudah ada"));
        QCOMPARE(log.lines.size(), 30);
        QCOMPARE(again.frame(), 1);  // the intro plays again
        again.toTitle();
        QVERIFY(again.tap(QStringLiteral("btn_mulai")));
        // Six finished pictures on screen 1 are what opens screen 2, so the lock checked at the
        // end must be hidden.
        QCOMPARE(again.app().selection().totbintang1(), 6);
        for (int p = 1; p <= 6; ++p)
            QCOMPARE(static_cast<Clip&>(again.object(QStringLiteral("btnkepc_%1").arg(p)))
                         .currentFrame(),
                     2);
        QVERIFY(again.tap(QStringLiteral("btnnextp_1")));
        QVERIFY(!again.object(QStringLiteral("gembok_9")).visible());
    }
};

QTEST_MAIN(ScreenFlowTest)
#include "tst_screen_flow.moc"
