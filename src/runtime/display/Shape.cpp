#include "display/Shape.h"

#include <QHash>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "display/RenderContext.h"

namespace {

// Plain rasters by art and scale, shared between shapes. Those no shape holds any more are
// let go, the longest unused first, once the cache holds more than it should.
class SharedRasters {
public:
    struct Raster {
        QImage image;
        QPoint origin;
    };

    std::optional<Raster> find(const QByteArray& svg, double scale) {
        const auto it = rasters_.find({svg, scale});
        if (it == rasters_.end()) return std::nullopt;
        it->lastUse = ++uses_;
        return it->raster;
    }

    // `deviceScale` is the window's, which `scale` is a multiple of (art placed smaller).
    void add(const QByteArray& svg, double scale, double deviceScale, const Raster& raster) {
        // Drawn at another size now (a resized window): rasters of the old size are not
        // drawn again.
        if (deviceScale != newestDeviceScale_) {
            newestDeviceScale_ = deviceScale;
            for (auto it = rasters_.begin(); it != rasters_.end();) {
                if (it->deviceScale != deviceScale && it->raster.image.isDetached()) {
                    bytes_ -= it->raster.image.sizeInBytes();
                    it = rasters_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        rasters_.insert({svg, scale}, {raster, deviceScale, ++uses_});
        bytes_ += raster.image.sizeInBytes();
        while (bytes_ > kMostBytes && evictOne()) {
        }
    }

    std::optional<QRectF> boundsOf(const QByteArray& svg) const {
        const auto it = bounds_.constFind(svg);
        return it == bounds_.constEnd() ? std::nullopt : std::optional(*it);
    }
    void addBounds(const QByteArray& svg, QRectF bounds) { bounds_.insert(svg, bounds); }

    // Hands `image`, the raster of `svg` at `scale`, over to the one shape drawing it, to be
    // painted on: if no other shape draws it, the cache lets go of it, and painting it changes
    // no copy but the shape's own. Otherwise it stays shared, and painting it makes a copy.
    void handOver(const QByteArray& svg, double scale, QImage& image) {
        const auto it = rasters_.find({svg, scale});
        if (it == rasters_.end() || it->raster.image.cacheKey() != image.cacheKey()) return;
        // What the entry holds beside the image, which alone keeps it shared.
        const QPoint origin = it->raster.origin;
        const double deviceScale = it->deviceScale;
        const quint64 lastUse = it->lastUse;
        rasters_.erase(it);
        if (image.isDetached()) {
            bytes_ -= image.sizeInBytes();
            return;
        }
        rasters_.insert({svg, scale}, {{image, origin}, deviceScale, lastUse});
    }

    // Lets go of every raster no shape draws now, and of the extents known so far.
    void dropUnused() {
        bounds_.clear();
        for (auto it = rasters_.begin(); it != rasters_.end();) {
            if (it->raster.image.isDetached()) {
                bytes_ -= it->raster.image.sizeInBytes();
                it = rasters_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    // An animation's recurring art at one size is well under this.
    static constexpr qsizetype kMostBytes = 4 << 20;
    struct Key {
        QByteArray svg;
        double scale;
        bool operator==(const Key& other) const { return scale == other.scale && svg == other.svg; }
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.svg, key.scale);
    }
    struct Entry {
        Raster raster;
        double deviceScale;
        quint64 lastUse;
    };

    // Drops the longest unused raster that no shape draws now; false when there is none.
    bool evictOne() {
        auto oldest = rasters_.end();
        for (auto it = rasters_.begin(); it != rasters_.end(); ++it)
            if (it->raster.image.isDetached() &&
                (oldest == rasters_.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest == rasters_.end()) return false;
        bytes_ -= oldest->raster.image.sizeInBytes();
        rasters_.erase(oldest);
        return true;
    }

    QHash<Key, Entry> rasters_;
    QHash<QByteArray, QRectF> bounds_;  // of placed art
    qsizetype bytes_ = 0;
    quint64 uses_ = 0;
    double newestDeviceScale_ = 0;
};

SharedRasters& sharedRasters() {
    static SharedRasters rasters;
    return rasters;
}

quint64 rastersMadeSoFar = 0;
quint64 artParsedSoFar = 0;
quint64 rasterBytesMadeSoFar = 0;

}  // namespace

Shape::Shape(QByteArray svg, std::optional<QTransform> placement, std::optional<QRectF> bounds)
    : DisplayObject(Kind::Shape, QString()),
      svg_(std::move(svg)),
      placement_(placement.value_or(QTransform())),
      placed_(placement.has_value()),
      bounds_(bounds) {}

Shape::Drawing& Shape::drawing() const {
    if (!drawing_) drawing_ = std::make_unique<Drawing>();
    return *drawing_;
}

QSvgRenderer& Shape::renderer() const {
    auto& renderer = drawing().renderer;
    if (!renderer) {
        renderer = std::make_unique<QSvgRenderer>(svg_);
        ++artParsedSoFar;
        if (!bounds_) bounds_ = renderer->boundsOnElement(QStringLiteral("content"));
        // Render exactly the art's extent, one to one with own coordinates.
        if (!bounds_->isEmpty()) renderer->setViewBox(*bounds_);
    }
    return *renderer;
}

bool Shape::isValid() const {
    return renderer().isValid();
}

QRectF Shape::artBounds() const {
    if (bounds_) return *bounds_;
    // Placed art recurs from frame to frame: its extent is worked out once for all of them.
    if (placed_) {
        if (const auto known = sharedRasters().boundsOf(svg_)) return *(bounds_ = *known);
        renderer();
        sharedRasters().addBounds(svg_, *bounds_);
        return *bounds_;
    }
    renderer();
    return *bounds_;
}

void Shape::cutAt(QRectF area) {
    Q_ASSERT(!placed_);  // recurring art shares one extent with every shape of it
    const QRectF cut = artBounds() & area;
    // Parsed for its extent alone: drawing it rasterises it, and reads it again if need be.
    releaseCaches();
    bounds_ = cut;
}

QRectF Shape::contentBounds() const {
    return placement_.isIdentity() ? artBounds() : placement_.mapRect(artBounds());
}

namespace {

// Art needing more device pixels than this, or reaching farther than this from its origin, is
// not rasterised: it is far more than any screen the app runs on (an 8K display is 2^25
// pixels, 7680 wide), so only broken art asks for it, and drawing nothing beats running out of
// memory or filling a path miles long for a minute. Checked before anything becomes an int.
constexpr double kMostRasterPixels = 1 << 26;
constexpr double kFarthestRasterPixel = 1 << 15;

}  // namespace

namespace {

void freeBuffer(void* data) {
    std::free(data);
}

// The device pixels art over `bounds` covers at `scale`, where its edges fall on whole pixels.
std::optional<QRect> wholePixelsOf(QRectF bounds, double scale) {
    const double edges[] = {bounds.left() * scale, bounds.top() * scale, bounds.right() * scale,
                            bounds.bottom() * scale};
    for (const double edge : edges)
        if (!(std::abs(edge - std::round(edge)) < 1e-6)) return std::nullopt;
    const QRect whole(QPoint(int(std::lround(edges[0])), int(std::lround(edges[1]))),
                      QPoint(int(std::lround(edges[2])) - 1, int(std::lround(edges[3])) - 1));
    return whole.isEmpty() ? std::nullopt : std::optional(whole);
}

// Art covering every pixel of its extent (a screen's backdrop cut at the screen's edge) needs
// neither alpha nor spare pixels around it: if every pixel of `inner` in the premultiplied
// ARGB32 picture at `data` is opaque, the picture becomes `inner` alone at three bytes a pixel:
// a quarter less memory, drawn about as fast. In place, so that no second picture of a screen's
// size is held beside the first while it is made; the buffer is then given back to the image,
// or left as it was with a null image returned.
QImage opaqueInPlace(uchar* data, qsizetype stride, QRect inner) {
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(data + y * stride) + inner.left();
        for (int x = 0; x < inner.width(); ++x)
            if (qAlpha(row[x]) != 255) return QImage();
    }
    // Each pixel is read before it is written over, and is written no later in the buffer
    // than where it was read.
    const qsizetype packed = (qsizetype(inner.width()) * 3 + 3) & ~qsizetype(3);
    for (int y = 0; y < inner.height(); ++y) {
        const auto* from =
            reinterpret_cast<const quint32*>(data + (inner.top() + y) * stride) + inner.left();
        uchar* to = data + y * packed;
        for (int x = 0; x < inner.width(); ++x) {
            const QRgb pixel = from[x];
            to[3 * x] = uchar(qRed(pixel));
            to[3 * x + 1] = uchar(qGreen(pixel));
            to[3 * x + 2] = uchar(qBlue(pixel));
        }
    }
    auto* shrunk = static_cast<uchar*>(std::realloc(data, size_t(packed) * size_t(inner.height())));
    if (shrunk) data = shrunk;
    return QImage(data, inner.width(), inner.height(), packed, QImage::Format_RGB888, freeBuffer,
                  data);
}

}  // namespace

QImage Shape::render(double scale, QPoint* origin, QImage::Format format) const {
    return renderArt(renderer(), artBounds(), scale, origin, format);
}

QImage Shape::renderArt(QSvgRenderer& renderer, QRectF bounds, double scale, QPoint* origin,
                        QImage::Format format) {
    // One spare device pixel on each side keeps antialiased edges and strokes whole.
    const double left = std::floor(bounds.left() * scale) - 2;
    const double top = std::floor(bounds.top() * scale) - 2;
    const double right = std::ceil(bounds.right() * scale) + 2;
    const double bottom = std::ceil(bounds.bottom() * scale) + 2;
    auto near = [](double v) { return std::abs(v) <= kFarthestRasterPixel; };  // NaN is not
    if (!near(left) || !near(top) || !near(right) || !near(bottom) ||
        !((right - left + 1) * (bottom - top + 1) <= kMostRasterPixels)) {
        *origin = QPoint();
        return QImage();
    }
    const QRect area{QPoint(int(left), int(top)), QPoint(int(right), int(bottom))};
    *origin = area.topLeft();
    auto paint = [&](QImage& image) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.scale(scale, scale);
        renderer.render(&painter, bounds);
    };
    if (format != QImage::Format_ARGB32_Premultiplied) {
        QImage image(area.size(), format);
        paint(image);
        return image;
    }
    // Painted into a buffer of our own, which an opaque raster can shrink in place (see
    // opaqueInPlace).
    const qsizetype stride = qsizetype(area.width()) * 4;
    auto* data = static_cast<uchar*>(std::malloc(size_t(stride) * size_t(area.height())));
    if (!data) return QImage();
    {
        QImage image(data, area.width(), area.height(), stride, format);
        paint(image);
    }
    if (const auto whole = wholePixelsOf(bounds, scale)) {
        const QRect inner = whole->translated(-area.topLeft());
        if (QImage opaque = opaqueInPlace(data, stride, inner); !opaque.isNull()) {
            *origin += inner.topLeft();
            return opaque;
        }
    }
    return QImage(data, area.width(), area.height(), stride, format, freeBuffer, data);
}

namespace {

// The batch made on a thread of Qt's pool while the screen animates (see rasteriseBehind).
struct BatchBehind {
    RasterBatch batch;
    std::atomic<bool> done = false;
};
std::shared_ptr<BatchBehind> batchBehind;

// Rasters made elsewhere join the shared ones, unless the art was drawn meanwhile and so
// rasterised where it was drawn.
void takeIn(const RasterBatch& batch) {
    for (const RasterBatch::Art& art : batch.art()) {
        if (sharedRasters().find(art.svg, art.scale)) continue;
        ++rastersMadeSoFar;
        rasterBytesMadeSoFar += quint64(art.image.sizeInBytes());
        sharedRasters().add(art.svg, art.scale, art.deviceScale, {art.image, art.origin});
    }
}

}  // namespace

void Shape::rasteriseBehind(RasterBatch batch) {
    auto job = std::make_shared<BatchBehind>();
    job->batch = std::move(batch);
    batchBehind = job;
    // At idle priority, it takes no time from frames.
    QThreadPool::globalInstance()->start([job] {
        QThread::currentThread()->setPriority(QThread::IdlePriority);
        job->batch.make();
        QThread::currentThread()->setPriority(QThread::NormalPriority);
        job->done.store(true, std::memory_order_release);
    });
}

bool Shape::rasterisingBehind() {
    if (!batchBehind) return false;
    if (!batchBehind->done.load(std::memory_order_acquire)) return true;
    takeIn(batchBehind->batch);
    batchBehind.reset();
    return false;
}

void Shape::rasteriseNow(RasterBatch batch) {
    QSemaphore made;
    // Every thread of the pool busy (with a batch behind, say): the art is left to be drawn as
    // it comes, rather than wait.
    if (!QThreadPool::globalInstance()->tryStart([&batch, &made] {
            batch.make();
            made.release();
        }))
        return;
    made.acquire();
    takeIn(batch);
}

QImage Shape::tinted(QImage image, QColor tint) {
    // Painted in place when this shape alone holds the raster, on a copy when it is shared.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

double Shape::placedScale() const {
    const QTransform& p = placement_;
    return p.type() == QTransform::TxScale && p.m11() == p.m22() && p.m11() > 0 ? p.m11() : 1.0;
}

void Shape::rasterise(double deviceScale) const {
    const double scale = deviceScale * placedScale();
    SharedRasters& shared = sharedRasters();
    Drawing& d = drawing();
    if (auto found = shared.find(svg_, scale)) {
        d.raster = found->image;
        d.rasterOrigin = found->origin;
    } else {
        d.raster = render(scale, &d.rasterOrigin);
        // Once rasterised, only another scale needs the parsed art again: its document is let
        // go, as the art rasterised elsewhere is (a page's come to about a megabyte).
        d.renderer.reset();
        ++rastersMadeSoFar;
        rasterBytesMadeSoFar += quint64(d.raster.sizeInBytes());
        shared.add(svg_, scale, deviceScale, {d.raster, d.rasterOrigin});
    }
    d.rasterScale = scale;
    d.rasterTint.reset();
    // Taps are tested on the raster from now on (see covers): a mask made for a tap before the
    // art was first drawn is not needed any more.
    if (!d.raster.isNull()) {
        d.hitMask = QImage();
        d.hitMaskMade = false;
    }
}

void Shape::dropUnusedRasters() {
    sharedRasters().dropUnused();
}

quint64 Shape::artParsed() {
    return artParsedSoFar;
}

quint64 Shape::rastersMade() {
    return rastersMadeSoFar;
}

quint64 Shape::rasterBytesMade() {
    return rasterBytesMadeSoFar;
}

void Shape::holdRaster(double deviceScale, std::optional<QColor> tint) const {
    Drawing& d = drawing();
    if (d.raster.isNull() || d.rasterScale != deviceScale * placedScale() ||
        (d.rasterTint && !tint))
        rasterise(deviceScale);
    if (tint && d.rasterTint != tint) {
        // A new tint only recolours the art already rasterised, which keeps the art's coverage,
        // all a tint needs: a tap answers at once, and a tinted shape holds one raster. Once
        // tinted, nothing draws the untinted one kept for it (every region of a page is tinted
        // once colored): it is not kept beside it.
        if (!d.rasterTint) sharedRasters().handOver(svg_, d.rasterScale, d.raster);
        d.raster = tinted(std::move(d.raster), *tint);
        d.rasterTint = tint;
        ++rastersMadeSoFar;
    }
}

void Shape::draw(QPainter& painter, RenderContext& context) const {
    if (artBounds().isEmpty()) return;
    if (!context.keepsRasters() && !context.tint()) {
        const QTransform outer = painter.transform();
        painter.setTransform(placement_ * outer);
        renderer().render(&painter, artBounds());
        painter.setTransform(outer);
        return;
    }
    const double scale = context.rasterScale();
    holdRaster(scale, context.tint());
    const Drawing& d = drawing();
    const QTransform outer = painter.transform();
    painter.setTransform(placement_ * outer);
    RenderContext::drawRaster(painter, d.raster, d.rasterOrigin, d.rasterScale, artBounds().size());
    painter.setTransform(outer);
}

bool Shape::prepare(RenderContext& context) const {
    if (!(context.ahead() || context.preparesFirstFrameOnly()) || !context.keepsRasters())
        return false;
    const double scale = context.rasterScale();
    const std::optional<QColor> tint = context.tint();
    // Held as draw would make it (or made and found too large to hold): a tap is tested on
    // that raster too.
    if (drawing_ && drawing_->rasterScale == scale * placedScale() && drawing_->rasterTint == tint)
        return false;
    // Looked up once: the key hashes the whole of the art's SVG.
    const bool toRasterise = !sharedRasters().find(svg_, scale * placedScale());
    if (RasterBatch* batch = context.gathering()) {
        // One pass over the tree: art made already is only taken up.
        if (!toRasterise)
            holdRaster(scale, tint);
        else if (!artBounds().isEmpty())
            batch->add(svg_, artBounds(), scale * placedScale(), scale);
        return false;
    }
    // Reading the art and rasterising it are slices of their own: input waits for one of them
    // at most.
    if (toRasterise && !(drawing_ && drawing_->renderer)) {
        renderer();
        return true;
    }
    if (artBounds().isEmpty()) return false;
    holdRaster(scale, tint);
    return true;
}

void Shape::releaseCaches() {
    drawing_.reset();
}

bool Shape::covers(QPointF placed) const {
    if (!contentBounds().contains(placed)) return false;
    const QPointF local = placement_.isIdentity() ? placed : placement_.inverted().map(placed);
    if (!artBounds().contains(local)) return false;
    // Art on show answers from the raster it is drawn from: a tap tests what the child sees,
    // and the first tap on a screen rasterises nothing as the finger comes down.
    if (holdsRaster()) {
        const Drawing& d = *drawing_;
        const QPoint pixel(int(std::floor(local.x() * d.rasterScale)) - d.rasterOrigin.x(),
                           int(std::floor(local.y() * d.rasterScale)) - d.rasterOrigin.y());
        return d.raster.valid(pixel) && qAlpha(d.raster.pixel(pixel)) > 0;
    }
    const Drawing& d = withHitMask();
    if (d.hitMask.isNull()) return false;  // too large to rasterise, so never drawn either
    const QPoint pixel(int(std::floor(local.x())) - d.hitOrigin.x(),
                       int(std::floor(local.y())) - d.hitOrigin.y());
    return d.hitMask.valid(pixel) && qAlpha(d.hitMask.pixel(pixel)) > 0;
}

const Shape::Drawing& Shape::withHitMask() const {
    Drawing& d = drawing();
    if (!d.hitMaskMade) {
        // Only coverage is asked of it: one byte a pixel, not four.
        d.hitMask = render(1.0, &d.hitOrigin, QImage::Format_Alpha8);
        d.hitMaskMade = true;
        ++rastersMadeSoFar;
    }
    return d;
}

bool Shape::drawsAs(const DisplayObject& other) const {
    if (other.kind() != Kind::Shape) return false;
    const auto& shape = static_cast<const Shape&>(other);
    // The cheap tests first: most art of one frame is placed or written anew in the next.
    return placed_ == shape.placed_ && placement_ == shape.placement_ && placedAs(other) &&
           svg_ == shape.svg_;
}

std::unique_ptr<DisplayObject> Shape::clone() const {
    // The bytes are shared, not copied.
    auto copy = std::make_unique<Shape>(svg_, placement(), bounds_);
    copyStateTo(*copy);
    return copy;
}
