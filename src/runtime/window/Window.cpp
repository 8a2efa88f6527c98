#include "window/Window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "stage/Stage.h"

namespace {
// After a stall (a dragged window, a busy machine) the app does not rush to catch up.
constexpr qint64 kMostTicksPerFrame = 4;
// The largest window (in device pixels) painted as two pictures on X (see Window::pictures_):
// a full-HD screen, 8 MB a picture. A larger one would hold more memory than the wait costs.
constexpr double kMostPixelsPaintedTwice = 1920 * 1080;
// A slice of the work ahead of a tap starts only this long before a frame is due, at the least.
constexpr int kRoomForASliceMs = 4;
// The settings are written once the window has stood still this long: a drag of its corner
// is one write, not one for every step.
constexpr int kSettleMs = 1000;

// What is painted: the window, up to the size the stage is drawn at its largest scale (turned
// in an upright window). A window larger still (a tiling manager or a script can make one of
// 32767 pixels square) shows the app in its top left part: a picture of the whole would take
// gigabytes.
QSize surfaceOf(QSize window) {
    const QSize largest(int(Stage::kDesignWidth * Stage::kMostScale),
                        int(Stage::kDesignHeight * Stage::kMostScale));
    return window.boundedTo(window.height() > window.width() ? largest.transposed() : largest);
}
}  // namespace

Window::Window(Stage* stage)
    : stage_(stage),
      backingStore_(this),
      onX_(QGuiApplication::platformName() == QLatin1String("xcb")) {
    setSurfaceType(QSurface::RasterSurface);
    setTitle(QStringLiteral("Colorbook"));
    resize(Stage::kDesignWidth, Stage::kDesignHeight);
    setMinimumSize(QSize(320, 180));
    clock_.start();
    nextFrame_.setSingleShot(true);
    nextFrame_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&nextFrame_, &QTimer::timeout, this, [this] { frame(); });
    nextSlice_.setSingleShot(true);
    QObject::connect(&nextSlice_, &QTimer::timeout, this, [this] { prepare(); });
    saveSettings_.setSingleShot(true);
    QObject::connect(&saveSettings_, &QTimer::timeout, this, [this] { saveSettings(); });
    // The app may end without unwinding (a sound thread stuck on its server is not waited
    // for), so a change still settling is written as it quits, not only when this goes.
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (saveSettings_.isActive()) saveSettings();
    });
    QObject::connect(this, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        const bool fullScreen = state == Qt::WindowFullScreen;
        if (!settingsStorage_ || state == Qt::WindowMinimized || fullScreen == settings_.fullScreen)
            return;
        settings_.fullScreen = fullScreen;
        saveSettings_.start(kSettleMs);
    });
}

Window::~Window() {
    if (saveSettings_.isActive()) saveSettings();
}

void Window::rememberIn(const Storage& storage) {
    settingsStorage_ = &storage;
    settings_ = WindowSettings::read(storage);
    resize(settings_.size);
    if (settings_.fullScreen) setWindowStates(Qt::WindowFullScreen);
}

void Window::saveSettings() {
    saveSettings_.stop();
    QString error;
    // Nothing to tell a child: the next start opens at the size it had before.
    if (settingsStorage_) settings_.write(*settingsStorage_, &error);
}

void Window::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (!shown) {
        nextFrame_.stop();
        nextSlice_.stop();
        asleep_ = true;
    }
    if (shownHandler_) shownHandler_(shown);
}

void Window::fitOnScreen() {
    // Elsewhere the window manager keeps a window on the screen, frame and all.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (std::exchange(fitted_, true) || !screen() || windowStates() != Qt::WindowNoState) return;
    const QMargins frame = frameMargins();
    const QSize room = screen()->availableGeometry().size() -
                       QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (!room.isValid() || (width() <= room.width() && height() <= room.height())) return;
    resize(size().boundedTo(room));
}

void Window::attach(Stage& stage) {
    stage_ = &stage;
    if (isExposed()) paint(QRect(QPoint(0, 0), surfaceOf(size())));
    wake();
}

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        frame();
        return true;
    }
    return QWindow::event(event);
}

void Window::frame() {
    // A tick that falls due while the window is hidden waits for it to be shown.
    if (!stage_ || !shown_) {
        asleep_ = true;
        return;
    }
    const qint64 due = clock_.nsecsElapsed() * Stage::kTicksPerSecond / 1'000'000'000;
    if (asleep_) ticksRun_ = due - 1;  // waking: exactly one tick now, none for the sleep
    asleep_ = false;
    if (due - ticksRun_ > kMostTicksPerFrame) ticksRun_ = due - kMostTicksPerFrame;
    for (; ticksRun_ < due && !stage_->hasQuit(); ++ticksRun_) stage_->tick();
    if (stage_->hasQuit()) return;
    paint(stage_->damage(surfaceOf(size())));
    nextSlice_.start(0);
    if (!stage_->isAnimating()) {
        asleep_ = true;
        return;
    }
    // The next frame comes when its tick is due. The platform's update requests come every
    // few milliseconds where it has no display sync to give (X), three wakeups for each tick.
    const qint64 nextTickNs = (ticksRun_ + 1) * 1'000'000'000 / Stage::kTicksPerSecond;
    const qint64 waitNs = nextTickNs - clock_.nsecsElapsed();
    nextFrame_.start(int(std::max<qint64>(0, (waitNs + 999'999) / 1'000'000)));
}

void Window::prepare() {
    if (!stage_ || !isExposed()) return;
    // Close to a frame, the frame comes first; it starts the next slice after it.
    if (!asleep_ && nextFrame_.remainingTime() < kRoomForASliceMs) return;
    if (stage_->prepare(surfaceOf(size()), devicePixelRatio())) nextSlice_.start(0);
}

void Window::wake() {
    if (asleep_ && !nextFrame_.isActive()) requestUpdate();
}

void Window::showInput() {
    // What the input changed is drawn now, not at the next frame tick: a tap shows within the
    // time its handler and one paint take, however far off the next tick is.
    if (stage_ && !stage_->hasQuit()) paint(stage_->damage(surfaceOf(size())));
    wake();
}

void Window::paint(const QRegion& area) {
    if (!isExposed() || area.isEmpty()) return;
    // Only what changed is painted and sent; the backing store keeps the rest. Of two pictures,
    // the one painted in turn: each sends only what was just painted into it.
    const QPoint origin(0, painting_ * surfaceOf(size()).height());
    backingStore_.beginPaint(area.translated(origin));
    {
        QPainter painter(backingStore_.paintDevice());
        painter.translate(origin);
        if (stage_)
            stage_->render(painter, surfaceOf(size()), devicePixelRatio(), area);
        else
            painter.fillRect(area.boundingRect(), Stage::kBackdrop);
    }
    backingStore_.endPaint();
    backingStore_.flush(area, this, origin);
    painting_ = (painting_ + 1) % pictures_;
    if (afterFirstFrame_) {
        // From the event loop, so the frame is on its way to the screen first; the clock
        // restarts after it, so the animation begins where it stood instead of jumping.
        QTimer::singleShot(0, this, [this, work = std::move(afterFirstFrame_)] {
            work();
            clock_.restart();
            ticksRun_ = 0;
        });
        afterFirstFrame_ = nullptr;
    }
}

void Window::exposeEvent(QExposeEvent*) {
    setShown(isExposed());
    if (!isExposed()) return;
    fitOnScreen();
    paint(QRect(QPoint(0, 0), surfaceOf(size())));
    wake();
}

void Window::resizeEvent(QResizeEvent*) {
    if (settingsStorage_ && windowStates() == Qt::WindowNoState && size() != settings_.size) {
        settings_.size = size();
        saveSettings_.start(kSettleMs);
    }
    const QSize surface = surfaceOf(size());
    const double devicePixels =
        surface.width() * surface.height() * std::pow(devicePixelRatio(), 2);
    pictures_ = onX_ && devicePixels <= kMostPixelsPaintedTwice ? 2 : 1;
    painting_ = 0;
    backingStore_.resize(QSize(surface.width(), surface.height() * pictures_));
    if (isExposed()) paint(QRect(QPoint(0, 0), surface));
}

QPointF Window::toDesign(QPointF windowPoint) const {
    return Stage::toDesign(windowPoint, surfaceOf(size()));
}

void Window::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (stage_) stage_->press(toDesign(event->position()));
    showInput();
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (stage_) stage_->release(toDesign(event->position()));
    showInput();
}

void Window::touchEvent(QTouchEvent* event) {
    // Only the first finger down taps; any other finger is ignored until it lifts.
    if (!stage_) return;
    for (const QEventPoint& point : event->points()) {
        if (point.state() == QEventPoint::Pressed && primaryTouch_ < 0) {
            primaryTouch_ = point.id();
            stage_->press(toDesign(point.position()));
        } else if (point.state() == QEventPoint::Released && point.id() == primaryTouch_) {
            primaryTouch_ = -1;
            stage_->release(toDesign(point.position()));
        }
    }
    if (event->type() == QEvent::TouchCancel) primaryTouch_ = -1;
    event->accept();
    showInput();
}

void Window::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        setWindowStates(windowStates() ^ Qt::WindowFullScreen);
        return;
    }
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Back) {
        QWindow::keyPressEvent(event);
        return;
    }
    if (!stage_) return;
    KeyEvent key{Qt::Key_Back};
    stage_->keyDown(key);
    event->accept();
    showInput();
}
