#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "stage/Clock.h"
#include "stage/EchoGuard.h"
#include "stage/Timeline.h"
#include "stage/Tween.h"

class Clip;
class DisplayObject;
class QPainter;
class StageOverlay;

// An application-level key press. Listeners may cancel the key's default action (for the
// back key: leaving the app) and keep it from later listeners.
struct KeyEvent {
    int key = 0;  // a Qt::Key
    bool defaultPrevented = false;
    bool propagationStopped = false;
};

// What is on screen: the timeline's current scene at the 1280x720 design size, the frame
// clock, taps, keys and the end of the app.
class Stage {
public:
    static constexpr int kDesignWidth = 1280;
    static constexpr int kDesignHeight = 720;
    static constexpr int kTicksPerSecond = 60;
    // The largest scale the screen is drawn at (an 8K display filled): art rasterised any
    // larger would take gigabytes, so a larger output shows the screen at this scale, centred.
    static constexpr double kMostScale = 6.0;
    // Around the letterboxed screen, and all there is before a screen is on show.
    static const QColor kBackdrop;

    Stage(Clock& clock, Timeline& timeline);

    Clock& clock() const { return clock_; }
    Timeline& timeline() const { return timeline_; }
    Clip* screen() const { return timeline_.currentScene(); }

    // One frame tick: playing clips of the screen step on, then the timeline, then tweens.
    void tick();
    std::shared_ptr<Tween> animate(Tween::Setter setter, double from, double to, double seconds,
                                   QEasingCurve curve = QEasingCurve::OutElastic);
    // Whether ticks would change anything; when not, the window may sleep.
    bool isAnimating() const;

    // Draws the screen letterboxed into `output` logical pixels, a quarter turn clockwise
    // into an output taller than wide (see toOutput); `pixelRatio` is the
    // device's pixels per logical pixel, so art is rasterised for the real device. Only
    // `area` is painted (the rest of the output is left as it was); by default, all of it.
    void render(QPainter& painter, QSize output, double pixelRatio = 1.0, QRegion area = {});
    // Off for a stage shown for a moment and then let go: its art is drawn straight to the
    // output, since rasters made for later frames would only be drawn once (see RenderContext).
    void setKeepsRasters(bool keep) { keepsRasters_ = keep; }
    // Does one slice of the work of rasterising ahead the screen's art marked for it (see
    // DisplayObject::setRasterisedAhead), at the scale the screen was last drawn at in `output`:
    // one shape's reading or rasterising (a few milliseconds for the largest of this app's),
    // for a window with time to spare. Returns whether more is left. Nothing is done for a
    // screen not drawn as it stands, nor at another size. Then the first frames of the screens
    // ahead (see setScreensAhead), so that a tap's new screen is blits: while anything moves,
    // their art is rasterised on another thread, a batch at a time, and a slice returns false
    // while it is; and the first frame of a screen hidden under an overlay, for when the
    // overlay goes.
    bool prepare(QSize output, double pixelRatio = 1.0);
    // The screens a tap on `screen` may lead to, most likely first. Their first frames are
    // prepared in that order, within kMostBytesAhead of new rasters, and let go when another
    // screen comes instead.
    using ScreensAhead = std::function<std::vector<Clip*>(const Clip& screen)>;
    void setScreensAhead(ScreensAhead screensAhead) { screensAhead_ = std::move(screensAhead); }
    // A page of this app's and the title at 1280x720 (up to 10 MB and 3 MB): the first screens a
    // tap leads to, and the art later ones share with them. On a larger window, less of them.
    static constexpr qsizetype kMostBytesAhead = 14 << 20;
    // Frames of a playing timeline whose art is rasterised behind before they come: each frame
    // of an interlude is a new drawing, which would otherwise be handed over as the frame is
    // drawn, every tick. A fifth of a second, a batch of a few dozen small pieces.
    static constexpr int kFramesComing = 12;
    // What must be painted anew since the last render at `output` for the picture to be
    // right: the areas of what changed, before and after, or all of it.
    QRegion damage(QSize output) const;
    bool needsRedraw(QSize output) const { return !damage(output).isEmpty(); }
    // Design coordinates of a point in `output`, for mapping window input. In an output
    // taller than wide the screen stands turned, its top along the output's right edge.
    static QPointF toDesign(QPointF outputPoint, QSize output);
    static QPointF toOutput(QPointF designPoint, QSize output);

    // Input in design coordinates, primary pointer only: a tap is a press and a release on
    // the same innermost tappable object. A press that echoes a tap which moved the app to
    // another screen (EchoGuard) reaches nothing, neither the screen nor an overlay.
    void press(QPointF point);
    void release(QPointF point);
    DisplayObject* hitTest(QPointF point) const;
    // What a release at `point` reaches while `pressed` is held: a release lifts a button's
    // down look before it asks, so its up look decides. Changes nothing.
    DisplayObject* hitTestOnRelease(QPointF point, const DisplayObject* pressed) const;
    // A point where a tap reaches `object` as things stand now, nearest its centre.
    std::optional<QPointF> tapPoint(const DisplayObject& object) const;

    void addKeyDownListener(std::function<void(KeyEvent&)> listener);
    void keyDown(KeyEvent& event);

    // Drawn over every screen, last added on top; while one captures input, taps and keys
    // reach it first.
    void addOverlay(StageOverlay& overlay);
    // The tree at `root` is about to go: a finger down on it lifts on nothing, and if it was
    // the screen drawn last, its rasters go now and the next render paints the whole output.
    void letGo(const Clip& root);
    // Lets go of the overlays' pictures kept between frames; the next render makes them again.
    void releaseOverlayPictures();

    // Ends the app.
    void quit();
    bool hasQuit() const { return quit_; }
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

private:
    // Device rows of a band of the picture (see render): fills of this many rows, a span each,
    // stay below the raster engine's threshold for its thread pool.
    static constexpr int kBandRows = 64;
    // Rasters made behind go a batch of about a megabyte at a time: on a single core, Qt's pool
    // has one thread, and a fill a frame hands to it waits for the batch there to end.
    static constexpr quint64 kMostBytesABatch = 1 << 20;
    void paint(QPainter& painter, QSize output, double pixelRatio, QRect area);
    // One slice of the work of preparing the first frame of `screen`, a screen ahead, at
    // `scale`, counted against the room ahead; or if `behind` all its art not yet rasterised
    // (up to what may be held ahead) started on another thread; false when done.
    bool prepareFirstFrame(Clip& screen, double scale, bool behind);
    // The art of `root`'s first frame at `scale` that is rasterised already, held by it.
    void takeUpArtMade(const Clip& root, double scale);
    // What the frame about to be drawn at `scale` shows of `root` that is not rasterised yet,
    // rasterised together now (see RasterBatch).
    void rasteriseFrameTogether(const Clip& root, double scale);
    // Starts rasterising behind the art of `root`'s next frames that is not held yet, taking up
    // what was made already; false when none is missing soon.
    bool rasteriseFramesComing(const Clip& root, double scale);
    // Lets go of the screen drawn before the one on show, and of the screens prepared ahead
    // but that one: after it is drawn, so that the rasters it shares with them stay, and after
    // its first frame is on the output (the next slice or frame), which must not wait for it.
    void letGoOfOthers();
    // The topmost overlay taking input now, if any.
    StageOverlay* capturing() const;
    // Changes whenever any overlay's look changes.
    quint64 overlayRevision() const;

    Clock& clock_;
    Timeline& timeline_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::function<void(KeyEvent&)>> keyListeners_;
    // An overlay keeps a picture of its look, made again when the look or the scale changes:
    // a full-screen advert costs one blit a frame, not its vector drawing and text.
    struct Overlay {
        StageOverlay* overlay = nullptr;
        QImage picture{};
        QPoint origin{};
        double scale = 0.0;
        quint64 revision = 0;
    };
    void drawOverlay(QPainter& painter, Overlay& entry, double scale);
    // Whether an overlay paints over the whole screen now, so nothing of it shows.
    bool screenHidden() const;

    std::vector<Overlay> overlays_;
    bool overlaysWaiting_ = false;
    quint64 renderedOverlayRevision_ = 0;
    DisplayObject* pressed_ = nullptr;
    EchoGuard echoes_;
    bool echoing_ = false;  // the finger down now came down as an echo
    bool quit_ = false;
    std::function<void()> quitHandler_;
    ScreensAhead screensAhead_;
    std::vector<Clip*> preparedAhead_;
    quint64 bytesAhead_ = 0;
    bool framesComingBehind_ = false;  // the batch behind is of this screen's next frames
    std::optional<Clip*> left_;        // the screen left, not let go of yet (none: nothing pending)
    Clip* rendered_ = nullptr;
    QSize renderedSize_;
    bool keepsRasters_ = true;
};
