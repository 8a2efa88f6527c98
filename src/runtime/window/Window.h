#pragma once

#include <QBackingStore>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <functional>

class Stage;

// The desktop window that shows a stage: raster drawing through a backing store, mouse and
// the primary touch point as taps, Escape or Back as the back key, F11 for full screen, and
// frame ticks at the stage's rate whenever something moves, each as it falls due. Between
// frames and when nothing moves, it does the stage's work ahead of taps; then it sleeps.
// Until a stage is attached it shows the stage's backdrop, so it can appear before what it
// shows is built.
class Window : public QWindow {
public:
    explicit Window(Stage* stage = nullptr);

    // Shows `stage` from the next frame on.
    void attach(Stage& stage);

    // Work to run once the first frame is on the screen (loading what can wait).
    void afterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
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
    QElapsedTimer clock_;
    QTimer nextFrame_;
    QTimer nextSlice_;
    qint64 ticksRun_ = 0;
    bool asleep_ = true;
    int primaryTouch_ = -1;
    std::function<void()> afterFirstFrame_;
};
