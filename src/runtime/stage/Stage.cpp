#include "stage/Stage.h"

#include <QPainter>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <cmath>
#include <utility>

#include "display/Button.h"
#include "display/Clip.h"
#include "display/RasterBatch.h"
#include "display/RenderContext.h"
#include "display/Shape.h"
#include "stage/StageOverlay.h"

const QColor Stage::kBackdrop(0x2b, 0x23, 0x3d);

namespace {

void forEachClip(DisplayObject& object, const std::function<void(Clip&)>& visit) {
    for (DisplayObject* child : object.drawnChildren()) {
        if (child->kind() == DisplayObject::Kind::Clip) visit(static_cast<Clip&>(*child));
        forEachClip(*child, visit);
    }
}

bool anyClip(const DisplayObject& object, const std::function<bool(const Clip&)>& test) {
    for (DisplayObject* child : object.drawnChildren()) {
        if (child->kind() == DisplayObject::Kind::Clip && test(static_cast<Clip&>(*child)))
            return true;
        if (anyClip(*child, test)) return true;
    }
    return false;
}

// The innermost tappable object whose drawn art lies under the point, topmost first. Art
// outside every tappable object never takes the tap, so it cannot block one either. `lifted`,
// a button, is taken in its up look whatever it shows.
DisplayObject* hitIn(DisplayObject& object, QPointF inParent, DisplayObject* owner,
                     const DisplayObject* lifted) {
    if (!object.visible()) return nullptr;
    bool invertible = false;
    const QTransform toLocal = object.localTransform().inverted(&invertible);
    if (!invertible) return nullptr;
    const QPointF local = toLocal.map(inParent);
    if (object.isTappable()) owner = &object;
    if (object.kind() == DisplayObject::Kind::Shape)
        return owner && static_cast<Shape&>(object).covers(local) ? owner : nullptr;
    const auto children = &object == lifted ? static_cast<Button&>(object).drawnChildren(false)
                                            : object.drawnChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* hit = hitIn(**it, local, owner, lifted)) return hit;
    return nullptr;
}

DisplayObject* hitOnScreen(Clip* root, QPointF point, const DisplayObject* lifted) {
    if (!root || point.x() < 0 || point.y() < 0 || point.x() >= Stage::kDesignWidth ||
        point.y() >= Stage::kDesignHeight)
        return nullptr;
    return hitIn(*root, point, nullptr, lifted);
}

struct Fit {
    double scale;
    QTransform toOutput;  // design coordinates to output pixels
};

// The screen at the largest scale that fits, centred. An output taller than wide (a phone
// held upright) gets the screen a quarter turn clockwise, its top at the output's right, so
// it fills the long side: every target keeps the size it has on a landscape output.
Fit fit(QSize output) {
    const bool upright = output.height() > output.width();
    const double across = upright ? Stage::kDesignHeight : Stage::kDesignWidth;
    const double down = upright ? Stage::kDesignWidth : Stage::kDesignHeight;
    const double scale =
        std::min({output.width() / across, output.height() / down, Stage::kMostScale});
    // Whole-pixel offsets keep cached art on the pixel grid.
    const double left = std::floor((output.width() - across * scale) / 2);
    const double top = std::floor((output.height() - down * scale) / 2);
    if (!upright) return {scale, QTransform(scale, 0, 0, scale, left, top)};
    return {scale, QTransform(0, scale, -scale, 0, left + across * scale, top)};
}

// Device pixels to a design unit, the scale art is rasterised at on `output`: a device of a
// higher density draws the same screen in more of its pixels, up to the largest scale.
double rasterScaleOn(QSize output, double pixelRatio) {
    return std::min(fit(output).scale * pixelRatio, Stage::kMostScale);
}

}  // namespace

Stage::Stage(Clock& clock, Timeline& timeline) : clock_(clock), timeline_(timeline) {
    // Art is rasterised on Qt's pool threads and let go on this one. glibc gives each thread a
    // heap of its own, and what is freed goes back to the heap it came from, in holes that
    // thread's next rasters do not fill: over a thousand screens the resident set grew 5 MB.
    // One heap for every thread, and what the screens held goes back to the system.
    mallopt(M_ARENA_MAX, 1);
}

void Stage::tick() {
    if (Clip* root = screen()) forEachClip(*root, [](Clip& clip) { clip.advance(); });
    timeline_.tick();
    const double now = clock_.seconds();
    // A tween's setter may start another tween; update the ones that ran before this tick.
    const auto running = tweens_;
    for (const auto& tween : running) tween->update(now);
    std::erase_if(tweens_, [](const auto& tween) { return tween->finished(); });
    overlaysWaiting_ = false;
    for (Overlay& entry : overlays_) overlaysWaiting_ |= entry.overlay->update(now);
}

void Stage::addOverlay(StageOverlay& overlay) {
    overlays_.push_back(Overlay{.overlay = &overlay});
}

void Stage::releaseOverlayPictures() {
    for (Overlay& entry : overlays_) entry.picture = QImage();
}

StageOverlay* Stage::capturing() const {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (it->overlay->capturesInput()) return it->overlay;
    return nullptr;
}

quint64 Stage::overlayRevision() const {
    quint64 sum = 0;
    for (const Overlay& entry : overlays_) sum += entry.overlay->revision();
    return sum;
}

bool Stage::screenHidden() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const Overlay& entry) { return entry.overlay->hidesScreen(); });
}

void Stage::drawOverlay(QPainter& painter, Overlay& entry, double scale) {
    const QRectF bounds = entry.overlay->bounds();
    if (bounds.isEmpty()) {
        entry.picture = QImage();
        return;
    }
    const quint64 revision = entry.overlay->revision();
    if (entry.picture.isNull() || entry.scale != scale || entry.revision != revision) {
        entry.picture = RenderContext::rasterise(
            bounds, scale, painter.renderHints(), [&](QPainter& own) { entry.overlay->draw(own); },
            entry.origin);
        entry.scale = scale;
        entry.revision = revision;
    }
    RenderContext::drawRaster(painter, entry.picture, entry.origin, scale, bounds.size());
}

std::shared_ptr<Tween> Stage::animate(Tween::Setter setter, double from, double to, double seconds,
                                      QEasingCurve curve) {
    auto tween = std::make_shared<Tween>(std::move(setter), from, to, seconds, clock_.seconds(),
                                         std::move(curve));
    tweens_.push_back(tween);
    return tween;
}

bool Stage::isAnimating() const {
    if (timeline_.isPlaying() || overlaysWaiting_) return true;
    if (std::any_of(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished(); }))
        return true;
    const Clip* root = screen();
    return root && anyClip(*root, [](const Clip& clip) { return clip.isPlaying(); });
}

namespace {

// What screens held, drawn at their own size and let go when they are left, lies in holes of
// the heap that the next screen's pieces do not fill: it goes back to the system instead, so
// the screens shown one after another do not add up in memory.
void letGoOfScreens(const std::vector<Clip*>& roots) {
    for (Clip* root : roots) root->releaseCaches();
    Shape::dropUnusedRasters();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

void Stage::letGo(const Clip& root) {
    // A finger still down on the tree lifts on nothing.
    for (const DisplayObject* held = pressed_; held; held = held->parent())
        if (held == &root) pressed_ = nullptr;
    std::erase(preparedAhead_, &root);
    if (left_ == &root) left_ = nullptr;
    if (rendered_ != &root) return;
    letGoOfScreens({rendered_});
    rendered_ = nullptr;
    renderedSize_ = QSize();  // what it drew is still on the output, whatever comes next
}

void Stage::letGoOfOthers() {
    if (!left_) return;
    Clip* left = *std::exchange(left_, std::nullopt);
    // A tree prepared on its own may have joined the screen on show as it was entered.
    auto shown = [this](const DisplayObject* tree) {
        for (; tree; tree = tree->parent())
            if (tree == rendered_) return true;
        return false;
    };
    std::vector<Clip*> others;
    if (left && !shown(left)) others.push_back(left);
    for (Clip* prepared : preparedAhead_)
        if (!shown(prepared) && prepared != left) others.push_back(prepared);
    preparedAhead_.clear();
    bytesAhead_ = 0;
    letGoOfScreens(others);
}

void Stage::render(QPainter& painter, QSize output, double pixelRatio, QRegion area) {
    const QRect all(QPoint(0, 0), output);
    if (area.isEmpty()) area = all;
    Clip* root = screen();
    const double scale = rasterScaleOn(output, pixelRatio);
    if (root != rendered_) {
        // Two changes before the next slice: the first screen left goes now.
        if (left_ && *left_ != root) letGoOfOthers();
        if (rendered_ || !preparedAhead_.empty()) left_ = rendered_;
    } else {
        letGoOfOthers();  // where no slice came between (a window never idle)
    }
    rendered_ = root;
    renderedSize_ = output;
    // A screen nothing made ready rasterises most of its art in this frame: held beside the
    // screen left and all made ready for it, it would add up to three screens at once. So it
    // first takes up what it has in common with them, and they go before it is drawn.
    if (left_ && root && keepsRasters_ &&
        std::find(preparedAhead_.begin(), preparedAhead_.end(), root) == preparedAhead_.end()) {
        takeUpArtMade(*root, scale);
        letGoOfOthers();
    }
    if (root) root->takeChanges();
    // Art made behind and done by now is drawn from, not made again here: a tap can come
    // before the slice that would have taken it in, and the frame would hold it twice.
    Shape::rasterisingBehind();
    // The art new in a frame of an animation (the next picture of an interlude, a pop-in's
    // larger size), painted here, would wake a dozen of Qt's pool threads for each shape.
    if (root && keepsRasters_ && !screenHidden() && isAnimating())
        rasteriseFrameTogether(*root, scale);
    // Qt's raster engine hands a fill of more than about a hundred spans (a span is a run of
    // one row) to its pool of worker threads and waits for them: each frame of an animation
    // woke a dozen threads, thousands of context switches a second. So the picture is painted
    // in bands too short for that, each a pass of its own over the same tree, clipped to one
    // rectangle so that a fill in it is one span a row. The bands lie on one grid of rows
    // whatever the damage, so a part of the picture painted again is painted as before. The
    // painter of a high-density device counts in its pixel ratio, the engine in device rows.
    // Art drawn straight from its vectors (a stage shown for a frame or two) is painted in one
    // pass, as a band would draw every path that reaches into it over again. A band paints
    // what changed in it as one rectangle: a pass for each of the region's rectangles (the
    // damage of pencils flying past each other is up to 170) walked the tree as often, and made
    // the intro's frames cost twice a whole picture's.
    const int rows = keepsRasters_ ? std::max(1, int(kBandRows / std::max(pixelRatio, 1.0)))
                                   : std::max(1, output.height());
    const QRect changed = area.boundingRect();
    for (int top = changed.top() - changed.top() % rows; top <= changed.bottom(); top += rows) {
        const QRect band =
            (area & QRect(changed.left(), top, changed.width(), rows)).boundingRect();
        if (!band.isEmpty()) paint(painter, output, pixelRatio, band);
    }
    renderedOverlayRevision_ = overlayRevision();
}

void Stage::paint(QPainter& painter, QSize output, double pixelRatio, QRect area) {
    const QRect all(QPoint(0, 0), output);
    Clip* root = screen();
    // In the device's coordinates, as the art is culled (the caller's painter may be moved).
    const QRect cull = painter.transform().mapRect(QRectF(area)).toAlignedRect();
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(all, kBackdrop);
    if (root) {
        const Fit f = fit(output);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setTransform(f.toOutput, true);
        painter.setClipRect(QRectF(0, 0, kDesignWidth, kDesignHeight), Qt::IntersectClip);
        RenderContext context(rasterScaleOn(output, pixelRatio), keepsRasters_);
        context.setCull(cull);
        // The painter of a high-density device already carries its pixel ratio.
        if (!screenHidden()) context.drawChild(painter, *root);
        for (Overlay& entry : overlays_) drawOverlay(painter, entry, context.rasterScale());
    }
    painter.restore();
}

bool Stage::prepare(QSize output, double pixelRatio) {
    letGoOfOthers();
    Clip* root = screen();
    if (!root || root != rendered_ || output != renderedSize_ || !keepsRasters_) return false;
    const double scale = rasterScaleOn(output, pixelRatio);
    const bool changed = root->changes().everything || !root->changes().objects.empty();
    if (screenHidden()) {
        // Nothing under the overlay is drawn, so no frame takes the screen's changes; left
        // pending they would keep it unprepared, and the overlay's close would rasterise it
        // there and then. Once it rests (a pop-in made ready at each size would be made for
        // nothing), what it shows is made ready for the overlay to go.
        root->takeChanges();
        if (changed && isAnimating()) return false;
        // Its own art, not a screen ahead: the screens ahead still have all their room.
        RenderContext context(scale);
        context.prepareFirstFrameOnly();
        return context.prepareChild(*root);
    }
    // A change is drawn first; its frame comes before anything is prepared.
    if (changed) return false;
    RenderContext context(scale);
    if (context.prepareChild(*root)) return true;
    // A slice can take longer than a frame leaves room for (a backdrop rasterised whole):
    // while anything moves, art is rasterised on another thread, a batch at a time.
    const bool moving = isAnimating();
    const quint64 before = Shape::rasterBytesMade();
    const bool busy = Shape::rasterisingBehind();
    // The next frames' art is let go as the animation passes it: it is no screen ahead.
    if (!framesComingBehind_) bytesAhead_ += Shape::rasterBytesMade() - before;
    if (moving && busy) return false;
    if (moving && rasteriseFramesComing(*root, scale)) return true;
    if (!screensAhead_) return false;
    for (Clip* next : screensAhead_(*root)) {
        if (bytesAhead_ >= quint64(kMostBytesAhead)) return false;
        if (prepareFirstFrame(*next, scale, moving)) {
            if (std::find(preparedAhead_.begin(), preparedAhead_.end(), next) ==
                preparedAhead_.end())
                preparedAhead_.push_back(next);
            return true;
        }
    }
    return false;
}

bool Stage::prepareFirstFrame(Clip& screen, double scale, bool behind) {
    RenderContext context(scale);
    context.prepareFirstFrameOnly();
    RasterBatch batch(
        std::min(kMostBytesABatch,
                 quint64(kMostBytesAhead) - std::min(bytesAhead_, quint64(kMostBytesAhead))));
    if (behind) context.gatherInto(batch);
    const quint64 before = Shape::rasterBytesMade();
    const bool worked = context.prepareChild(screen);
    bytesAhead_ += Shape::rasterBytesMade() - before;
    if (batch.isEmpty()) return worked;
    framesComingBehind_ = false;
    Shape::rasteriseBehind(std::move(batch));
    return true;
}

bool Stage::rasteriseFramesComing(const Clip& root, double scale) {
    if (!timeline_.isPlaying() || timeline_.currentScene() != &root) return false;
    RenderContext context(scale);
    context.prepareFirstFrameOnly();
    RasterBatch batch(kMostBytesABatch);
    context.gatherInto(batch);
    // A batch starts once what is made runs short, not for each frame the animation moves on.
    const int soon = root.currentFrame() + kFramesComing / 2;
    const int last = std::min(root.totalFrames(), root.currentFrame() + kFramesComing);
    bool runsShort = false;
    for (int frame = root.currentFrame() + 1; frame <= last; ++frame) {
        context.prepareChild(*root.frames()[size_t(frame - 1)]);
        runsShort = runsShort || (frame <= soon && !batch.isEmpty());
    }
    if (!runsShort) return false;
    framesComingBehind_ = true;
    Shape::rasteriseBehind(std::move(batch));
    return true;
}

void Stage::takeUpArtMade(const Clip& root, double scale) {
    RenderContext context(scale);
    context.prepareFirstFrameOnly();
    // A gathering pass takes up the art made already; what is missing is left to the frame.
    RasterBatch missing(0);
    context.gatherInto(missing);
    context.prepareChild(root);
}

void Stage::rasteriseFrameTogether(const Clip& root, double scale) {
    RenderContext context(scale);
    context.prepareFirstFrameOnly();
    RasterBatch batch;
    context.gatherInto(batch);
    context.prepareChild(root);
    if (!batch.isEmpty()) Shape::rasteriseNow(std::move(batch));
}

namespace {

// Whether the object is drawn as things stand: it and every holder shown, each in the part
// of its holder on show (the current frame of a clip, say).
bool drawnNow(const DisplayObject& object, const DisplayObject& root) {
    const DisplayObject* at = &object;
    for (; at != &root; at = at->parent()) {
        const DisplayObject* holder = at->parent();
        if (!holder || !at->isDrawable()) return false;
        const auto drawn = holder->drawnChildren();
        if (std::find(drawn.begin(), drawn.end(), at) == drawn.end()) return false;
    }
    return root.visible();
}

// The area in output pixels the object would cover if drawn now through `transform`.
QRectF areaOf(const DisplayObject& object, const QTransform& transform) {
    if (!object.isDrawable()) return {};
    QRectF area;
    if (object.hasOwnArt()) area = transform.mapRect(object.contentBounds());
    for (const DisplayObject* child : object.drawnChildren())
        area |= areaOf(*child, child->localTransform() * transform);
    return area;
}

}  // namespace

QRegion Stage::damage(QSize output) const {
    const QRect all(QPoint(0, 0), output);
    const Clip* root = screen();
    if (root != rendered_ || output != renderedSize_ ||
        overlayRevision() != renderedOverlayRevision_)
        return all;
    // What changes under an overlay that hides the screen is not seen.
    if (!root || screenHidden()) return {};
    const DisplayObject::Changes& changes = root->changes();
    if (changes.everything) return all;
    const QTransform toOutput = fit(output).toOutput;
    QRegion damage;
    for (const DisplayObject* object : changes.objects) {
        QRectF area = object->drawnArea();
        if (drawnNow(*object, *root)) area |= areaOf(*object, object->globalTransform() * toOutput);
        // Rasters reach a little past the art (antialiased edges, a spare pixel or two, scaled
        // up with the art in a pop-in, snapped to whole pixels).
        constexpr int kSpare = 6;
        if (!area.isEmpty())
            damage += area.toAlignedRect().adjusted(-kSpare, -kSpare, kSpare, kSpare) & all;
    }
    return damage;
}

QPointF Stage::toDesign(QPointF outputPoint, QSize output) {
    return fit(output).toOutput.inverted().map(outputPoint);
}

QPointF Stage::toOutput(QPointF designPoint, QSize output) {
    return fit(output).toOutput.map(designPoint);
}

void Stage::press(QPointF point) {
    echoing_ = echoes_.isEcho(point, clock_.seconds());
    pressed_ = nullptr;
    if (echoing_) return;
    if (StageOverlay* overlay = capturing()) {
        overlay->press(point);
        return;
    }
    pressed_ = hitTest(point);
    if (pressed_ && pressed_->kind() == DisplayObject::Kind::Button)
        static_cast<Button*>(pressed_)->setPressed(true);
}

void Stage::release(QPointF point) {
    DisplayObject* pressed = std::exchange(pressed_, nullptr);
    if (std::exchange(echoing_, false)) {
        echoes_.echoReleased(clock_.seconds());
        return;
    }
    if (StageOverlay* overlay = capturing()) {
        if (pressed && pressed->kind() == DisplayObject::Kind::Button)
            static_cast<Button*>(pressed)->setPressed(false);
        overlay->release(point);
        return;
    }
    if (pressed && pressed->kind() == DisplayObject::Kind::Button)
        static_cast<Button*>(pressed)->setPressed(false);
    if (!pressed || hitTest(point) != pressed) return;
    // Any move to another frame is a new screen: the guard knows nothing of which.
    const int frame = timeline_.currentFrame();
    pressed->tap({pressed->globalToLocal(point)});
    if (timeline_.currentFrame() != frame) echoes_.screenChanged(point, clock_.seconds());
}

DisplayObject* Stage::hitTest(QPointF point) const {
    return hitOnScreen(screen(), point, nullptr);
}

DisplayObject* Stage::hitTestOnRelease(QPointF point, const DisplayObject* pressed) const {
    const bool button = pressed && pressed->kind() == DisplayObject::Kind::Button;
    return hitOnScreen(screen(), point, button ? pressed : nullptr);
}

std::optional<QPointF> Stage::tapPoint(const DisplayObject& object) const {
    const QRectF box = object.globalTransform().mapRect(object.contentBounds()) &
                       QRectF(0, 0, kDesignWidth, kDesignHeight);
    if (box.isEmpty()) return std::nullopt;
    // A grid of about 4,000 points over the box, tried from the centre outwards.
    const double step = std::max(1.0, std::sqrt(box.width() * box.height() / 4000.0));
    // Each point's distance is worked out once, not at every comparison of the sort.
    const QPointF centre = box.center();
    std::vector<std::pair<double, QPointF>> points;
    for (double y = box.top() + step / 2; y < box.bottom(); y += step)
        for (double x = box.left() + step / 2; x < box.right(); x += step)
            points.emplace_back(QLineF(QPointF(x, y), centre).length(), QPointF(x, y));
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, p] : points)
        if (hitTest(p) == &object) return p;
    return std::nullopt;
}

void Stage::addKeyDownListener(std::function<void(KeyEvent&)> listener) {
    keyListeners_.push_back(std::move(listener));
}

void Stage::keyDown(KeyEvent& event) {
    if (StageOverlay* overlay = capturing(); overlay && overlay->keyDown(event)) return;
    for (const auto& listener : keyListeners_) {
        listener(event);
        if (event.propagationStopped) break;
    }
    // Like a phone's back key: unless someone cancels it, it leaves the app.
    if (event.key == Qt::Key_Back && !event.defaultPrevented) quit();
}

void Stage::quit() {
    quit_ = true;
    if (quitHandler_) quitHandler_();
}
