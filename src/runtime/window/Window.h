#pragma once

#include <QBackingStore>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "window/WindowSettings.h"

class Stage;
class Storage;

// The desktop window that shows a stage: raster drawing through a backing store, mouse and
// the primary touch point as taps, Escape or Back as the back key, F11 for full screen, and
// frame ticks at the stage's rate whenever something moves, each as it falls due. Between
// frames and when nothing moves, it does the stage's work ahead of taps; then it sleeps.
// Until a stage is attached it shows the stage's backdrop, so it can appear before what it
// shows is built. While it is not exposed (minimised, unmapped, covered where the platform
// says so) no tick runs and nothing wakes it; shown again, it goes on from the tick it
// stood on.
class Window : public QWindow {
public:
    explicit Window(Stage* stage = nullptr);
    ~Window() override;

    // Shows `stage` from the next frame on.
    void attach(Stage& stage);

    // Work to run once the first frame is on the screen (loading what can wait).
    void afterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }
    // Told when the window stops being exposed (false) and when it is exposed again (true):
    // what runs on wall-clock time or sounds (the clock, cues) stands still meanwhile.
    void setShownHandler(std::function<void(bool shown)> handler) {
        shownHandler_ = std::move(handler);
    }
    // Before show: opens at the size and full screen kept in `storage`, and keeps them
    // there as they change, a moment after the last change and when the window goes (so
    // `storage` must outlive the window).
    void rememberIn(const Storage& storage);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Exposed or not, as the platform last said; tells the shown handler of a change.
    void setShown(bool shown);
    // A window that does not fit the screen with its frame (a title bar drawn by the app
    // itself, as on a Wayland desktop without server-side decorations) is made smaller, and
    // the picture letterboxes into what is left.
    void fitOnScreen();
    void saveSettings();
    void frame();
    void paint(const QRegion& area);
    void wake();
    // Paints what an input's handler changed at once, then wakes the frame ticks.
    void showInput();
    // A slice of the stage's work ahead (see Stage::prepare), while no frame is due soon; the
    // next slice follows from the event loop, so input is handled between slices.
    void prepare();
    QPointF toDesign(QPointF windowPoint) const;

    Stage* stage_;
    QBackingStore backingStore_;
    // On X, Qt's backing store waits for the server to have read what it last sent of its
    // shared image before that part is painted again: a round trip each frame of an animation,
    // which wakes the app's thread and Qt's X thread. So it holds two pictures of the window,
    // one above the other, painted in turn: the one painted now was sent two frames ago, and
    // the wait comes every other frame. Elsewhere, and in a window larger than a full-HD
    // screen, one.
    const bool onX_;
    int pictures_ = 1;
    int painting_ = 0;  // the picture painted next
    QElapsedTimer clock_;
    QTimer nextFrame_;
    QTimer nextSlice_;
    qint64 ticksRun_ = 0;
    bool asleep_ = true;
    int primaryTouch_ = -1;
    bool shown_ = false;
    bool fitted_ = false;
    std::function<void()> afterFirstFrame_;
    std::function<void(bool)> shownHandler_;
    const Storage* settingsStorage_ = nullptr;
    WindowSettings settings_;
    QTimer saveSettings_;
};
