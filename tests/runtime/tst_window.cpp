#include <QPointingDevice>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "TreeStage.h"
#include "display/Clip.h"
#include "display/Shape.h"
#include "storage/Storage.h"
#include "window/Window.h"
#include "window/WindowSettings.h"

// The desktop window feeds the stage: mouse and the first finger tap, other fingers do
// nothing, Escape is the back key, F11 toggles full screen, and input maps through the
// letterbox whatever the window's size, turned in an upright window; a hidden window says so
// and stands still; its size and full screen are kept for the next start.
class WindowTest : public QObject {
    Q_OBJECT

    TreeStage tree_;
    std::unique_ptr<Window> window_;
    QPointingDevice* touchscreen_ = QTest::createTouchDevice();
    int taps_ = 0;

    // Where the design point (120, 200), the ring's stroke, lies in the window.
    QPoint ringInWindow() const {
        return Stage::toOutput(QPointF(120, 200), window_->size()).toPoint();
    }

private slots:
    void init() {
        tree_.load(QStringLiteral("tree.svg"));
        taps_ = 0;
        tree_.get<Clip>("ring").addTapHandler(QStringLiteral("t"),
                                              [this](const TapEvent&) { ++taps_; });
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->resize(640, 480);  // letterboxed: 640x360 in the middle
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void aMouseClickTaps() {
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, ringInWindow());
        QCOMPARE(taps_, 1);
        QTest::mouseClick(window_.get(), Qt::RightButton, Qt::NoModifier, ringInWindow());
        QCOMPARE(taps_, 1);
    }

    // The window's own picture of the ring's stroke, as the screen shows it now.
    QColor ringOnScreen() const {
        return window_->screen()->grabWindow(window_->winId()).toImage().pixelColor(ringInWindow());
    }

    // Drawn within the handling of the tap, with no event processed after it: not left for
    // the next frame tick, which may be most of a frame away.
    void aTapIsOnScreenAsSoonAsItIsHandled_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("finger") << true;
    }
    void aTapIsOnScreenAsSoonAsItIsHandled() {
        QFETCH(bool, touch);
        Clip& ring = tree_.get<Clip>("ring");
        ring.addTapHandler(QStringLiteral("hide"),
                           [&ring](const TapEvent&) { ring.setVisible(false); });
        QTRY_COMPARE(ringOnScreen(), QColor(0xe8, 0x45, 0x3c));
        if (touch) {
            QTest::touchEvent(window_.get(), touchscreen_).press(0, ringInWindow());
            QTest::touchEvent(window_.get(), touchscreen_).release(0, ringInWindow());
        } else {
            QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, ringInWindow());
        }
        QVERIFY(!ring.visible());
        QCOMPARE_NE(ringOnScreen(), QColor(0xe8, 0x45, 0x3c));
    }

    // With nothing moving, the window makes the art marked to be rasterised ahead between
    // events, hidden as it is, until all of it is made.
    void anIdleWindowRasterisesAheadTheArtMarkedForIt() {
        window_.reset();
        Clip& box = tree_.get<Clip>("hidden_box");
        box.setRasterisedAhead();
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_VERIFY(static_cast<const Shape&>(*box.children().front()).holdsRaster());
        QVERIFY(!box.visible());
    }

    void beforeAStageIsAttachedItShowsTheBackdropAndTakesNoInput() {
        window_ = std::make_unique<Window>();
        window_->resize(640, 480);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, ringInWindow());
        QTest::touchEvent(window_.get(), touchscreen_).press(0, ringInWindow());
        QTest::touchEvent(window_.get(), touchscreen_).release(0, ringInWindow());
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QCOMPARE(taps_, 0);
        QCOMPARE(window_->screen()->grabWindow(window_->winId()).toImage().pixelColor(5, 5),
                 Stage::kBackdrop);
        window_->attach(*tree_.stage);
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, ringInWindow());
        QCOMPARE(taps_, 1);
    }

    void theFirstFingerTapsAndASecondDoesNothing() {
        QTest::touchEvent(window_.get(), touchscreen_).press(0, ringInWindow());
        QTest::touchEvent(window_.get(), touchscreen_).stationary(0).press(1, ringInWindow());
        QTest::touchEvent(window_.get(), touchscreen_).stationary(0).release(1, ringInWindow());
        QCOMPARE(taps_, 0);
        QTest::touchEvent(window_.get(), touchscreen_).release(0, ringInWindow());
        QCOMPARE(taps_, 1);
    }

    // The ring leads to a second screen whose ring lies under the same window point: a
    // double click acts once, a second click a moment later acts on the new screen.
    void aSecondClickEchoesTheFirstUntilAMomentHasPassed_data() {
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("taps");
        QTest::newRow("a double click") << 0.25 << 0;
        QTest::newRow("a click 0.7 s after the first") << 0.7 << 1;
    }
    void aSecondClickEchoesTheFirstUntilAMomentHasPassed() {
        QFETCH(double, gap);
        QFETCH(int, taps);
        window_.reset();
        Layout two = tree_.layout->copy();
        tree_.stage.reset();
        tree_.timeline.emplace(2);
        tree_.timeline->addLabel(QStringLiteral("two"), 2);
        tree_.timeline->addScene(1, 1, tree_.layout->root());
        tree_.timeline->addScene(2, 2, two.root());
        tree_.stage.emplace(tree_.clock, *tree_.timeline);
        tree_.timeline->start();
        tree_.timeline->stop();
        tree_.get<Clip>("ring").addTapHandler(QStringLiteral("move"), [this](const TapEvent&) {
            tree_.timeline->move(QStringLiteral("two"));
        });
        two.get<Clip>(QStringLiteral("ring"))
            .addTapHandler(QStringLiteral("t"), [this](const TapEvent&) { ++taps_; });
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->resize(640, 480);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, ringInWindow());
        QCOMPARE(tree_.timeline->currentFrame(), 2);
        taps_ = 0;  // the first screen's ring counts too
        tree_.clock.advance(gap);
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, ringInWindow());
        QCOMPARE(taps_, taps);
        window_.reset();
    }

    void escapeIsTheBackKey() {
        int backs = 0;
        tree_.stage->addKeyDownListener([&](KeyEvent& e) {
            backs += e.key == Qt::Key_Back;
            e.defaultPrevented = true;
        });
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QCOMPARE(backs, 1);
        QVERIFY(!tree_.stage->hasQuit());
    }

    void anUprightWindowTurnsTheScreenAndTapsFollowIt() {
        window_->resize(360, 640);
        QTRY_COMPARE(window_->size(), QSize(360, 640));
        // The ring's stroke, design (120, 200), a quarter turn clockwise at scale 0.5.
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(260, 60));
        QCOMPARE(taps_, 1);
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
        QCOMPARE(taps_, 1);
    }

    // Hidden, the window tells its handler and runs no tick; shown again, ticks go on.
    void aHiddenWindowSaysSoAndGoesOnWhenShown() {
        std::vector<bool> told;
        window_->setShownHandler([&](bool shown) { told.push_back(shown); });
        int updates = 0;
        tree_.stage->animate([&](double) { ++updates; }, 0, 1, 100.0);
        QTRY_VERIFY(updates > 0);
        window_->hide();
        QTRY_COMPARE(told, std::vector<bool>{false});
        const int hiddenAt = updates;
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(told, (std::vector<bool>{false, true}));
        QCOMPARE(updates, hiddenAt);
        QTRY_VERIFY(updates > hiddenAt);
    }

    void theSettingsFileIsReadStrictly_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("as written")
            << QByteArray("size=960x540\nfullscreen=0\n") << QSize(960, 540) << false;
        QTest::newRow("full screen, upright")
            << QByteArray("size=720x1280\nfullscreen=1\n") << QSize(720, 1280) << true;
        QTest::newRow("missing") << QByteArray() << QSize(1280, 720) << false;
        QTest::newRow("cut short") << QByteArray("size=960x5") << QSize(1280, 720) << false;
        QTest::newRow("not numbers")
            << QByteArray("size=axb\nfullscreen=0\n") << QSize(1280, 720) << false;
        QTest::newRow("too small")
            << QByteArray("size=10x10\nfullscreen=0\n") << QSize(1280, 720) << false;
        QTest::newRow("too large")
            << QByteArray("size=99999x540\nfullscreen=0\n") << QSize(1280, 720) << false;
        QTest::newRow("a stray line")
            << QByteArray("size=960x540\nfullscreen=0\nzoom=2\n") << QSize(1280, 720) << false;
        QTest::newRow("full screen neither 0 nor 1")
            << QByteArray("size=960x540\nfullscreen=yes\n") << QSize(1280, 720) << false;
    }
    void theSettingsFileIsReadStrictly() {
        QFETCH(QByteArray, text);
        QFETCH(QSize, size);
        QFETCH(bool, fullScreen);
        QTemporaryDir folder;
        const Storage storage(folder.path());
        QString error;
        if (!text.isEmpty()) QVERIFY(storage.write(QStringLiteral("window.conf"), text, &error));
        const WindowSettings settings = WindowSettings::read(storage);
        QCOMPARE(settings.size, size);
        QCOMPARE(settings.fullScreen, fullScreen);
    }

    // Resized, and kept a moment later: the next window opens at that size.
    void theWindowOpensAtTheSizeItWasLeftAt() {
        QTemporaryDir folder;
        const Storage storage(folder.path());
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->rememberIn(storage);
        QCOMPARE(window_->size(), QSize(1280, 720));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->resize(960, 540);
        QFile file(storage.pathOf(QStringLiteral("window.conf")));
        QTRY_VERIFY(file.exists());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("size=960x540\nfullscreen=0\n"));
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->rememberIn(storage);
        QCOMPARE(window_->size(), QSize(960, 540));
        QVERIFY(!(window_->windowStates() & Qt::WindowFullScreen));
        window_.reset();  // before the folder it keeps its settings in
    }

    // Full screen is kept as such, with the size the window has out of it.
    void fullScreenIsKeptWithTheSizeOutOfIt() {
        QTemporaryDir folder;
        const Storage storage(folder.path());
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->rememberIn(storage);
        window_->resize(640, 360);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTest::keyClick(window_.get(), Qt::Key_F11);
        QFile file(storage.pathOf(QStringLiteral("window.conf")));
        QTRY_VERIFY(file.exists());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("size=640x360\nfullscreen=1\n"));
        window_ = std::make_unique<Window>(&*tree_.stage);
        window_->rememberIn(storage);
        QVERIFY(window_->windowStates() & Qt::WindowFullScreen);
        window_.reset();  // before the folder it keeps its settings in
    }

    void f11TogglesFullScreen() {
        QTest::keyClick(window_.get(), Qt::Key_F11);
        QVERIFY(window_->windowStates() & Qt::WindowFullScreen);
        QTest::keyClick(window_.get(), Qt::Key_F11);
        QVERIFY(!(window_->windowStates() & Qt::WindowFullScreen));
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
