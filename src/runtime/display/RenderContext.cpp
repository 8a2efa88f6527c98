#include "display/RenderContext.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "display/DisplayObject.h"

// Scales up to half as large again are drawn from the full-size raster: a springy scale-in
// overshoots for a moment and must not rasterise its art anew on the way (a softer edge for a
// few frames of motion is not seen). Larger scales round up to eighths, so they stay crisp.
static double rasterFactor(double scale) {
    const double s = std::abs(scale);
    return s <= 1.5 ? 1.0 : std::ceil(s * 8.0) / 8.0;
}

void RenderContext::drawRaster(QPainter& painter, const QImage& raster, QPoint origin, double scale,
                               QSizeF size) {
    const QTransform t = painter.transform();
    if (t.type() <= QTransform::TxScale && std::abs(t.m11() - scale) * size.width() < 0.5 &&
        std::abs(t.m22() - scale) * size.height() < 0.5) {
        // The common case: drawn at the raster's own size, give or take half a device pixel
        // (a pop-in settling), so blit on whole device pixels. Without smoothing, as nothing is
        // scaled: the painter then takes its plain blending path, not the one that samples
        // every pixel through a transform and hands the rows out to worker threads.
        const QPointF at = t.map(QPointF(0, 0));
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(
            QPoint(int(std::lround(at.x())) + origin.x(), int(std::lround(at.y())) + origin.y()),
            raster);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.setTransform(t);
        return;
    }
    // Grown or shrunk evenly for a moment (a pop-in on its way): sampled without filtering, at
    // a fraction of the cost of a filtered blit, while the art is in motion. Turned, squashed
    // or stretched art (a character's body) stays filtered, or its outlines would step. No
    // antialiased quad edges either: the art has its own, and a clear margin.
    const bool even = std::abs(t.m11() - t.m22()) <= 1e-3 * std::abs(t.m22());
    painter.scale(1.0 / scale, 1.0 / scale);
    const auto hints = painter.renderHints();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, t.type() > QTransform::TxScale || !even);
    painter.drawImage(origin, raster);
    painter.setRenderHints(hints, true);
    painter.setRenderHints(~hints, false);
    painter.setTransform(t);
}

QImage RenderContext::rasterise(QRectF bounds, double scale, QPainter::RenderHints hints,
                                const std::function<void(QPainter&)>& paint, QPoint& origin) {
    // One spare device pixel on each side keeps antialiased edges whole.
    const QRect area = QRectF(bounds.topLeft() * scale, bounds.size() * scale)
                           .toAlignedRect()
                           .adjusted(-1, -1, 1, 1);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter own(&image);
    own.setRenderHints(hints);
    own.translate(-area.topLeft());
    own.scale(scale, scale);
    paint(own);
    origin = area.topLeft();
    return image;
}

QRectF RenderContext::drawAsOne(QPainter& painter, const DisplayObject& object) {
    DisplayObject::Picture& picture = object.picture();
    const QRectF bounds = object.contentBounds();
    if (bounds.isEmpty()) return bounds;
    if (picture.image.isNull() || picture.scale != rasterScale_ || picture.tint != tint_) {
        picture.image = rasterise(
            bounds, rasterScale_, painter.renderHints(),
            [&](QPainter& own) {
                RenderContext inside(rasterScale_);
                inside.tint_ = tint_;
                object.draw(own, inside);
            },
            picture.origin);
        picture.scale = rasterScale_;
        picture.tint = tint_;
    }
    drawRaster(painter, picture.image, picture.origin, picture.scale, bounds.size());
    return bounds;
}

void RenderContext::holdCoverage(const QPainter& painter, const DisplayObject& object) {
    DisplayObject::Coverage& coverage = object.coverage();
    if (!coverage.image.isNull() && coverage.scale == rasterScale_) return;
    const QRectF bounds = object.contentBounds();
    if (bounds.isEmpty()) return;
    // Only coverage is asked of it: one byte a pixel, kept while the art stays as it is, so
    // the object's next sheen starts from it.
    coverage.image = rasterise(
                         bounds, rasterScale_, painter.renderHints(),
                         [&](QPainter& own) {
                             // Drawn as the art is drawn next, from the same rasters and tint.
                             RenderContext inside(rasterScale_, keepRasters_);
                             inside.tint_ = tint_;
                             object.draw(own, inside);
                         },
                         coverage.origin)
                         .convertToFormat(QImage::Format_Alpha8);
    coverage.scale = rasterScale_;
    coverage.layerSheen.reset();
}

namespace {

// The band's second shade: deeper for a pale colour, paler for a deep one.
QColor companionOf(QColor colour) {
    // Deeper by lightness alone, so a pale yellow deepens to gold rather than to olive.
    if (colour.lightnessF() > 0.55)
        return QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(),
                                colour.lightnessF() * 0.62);
    const auto paler = [](int c) { return c + (255 - c) * 3 / 4; };
    return QColor(paler(colour.red()), paler(colour.green()), paler(colour.blue()));
}

// One band and its companion, in own units: wide enough for a child to follow as it slides,
// narrow enough that a small region still holds one of each.
constexpr double kBandUnits = 44.0;

// Rows painted at once into a sheen's layer: below the raster engine's threshold for its pool.
constexpr int kLayerBandRows = 64;

// One period of the diagonal bands, `period` device pixels square, which tiles seamlessly:
// the colour runs softly to its companion and back along x + y. Made once for a colour and
// size, so each frame of a sheen is a texture fill, not a gradient worked out pixel by pixel.
const QImage& bandTile(QColor colour, int period) {
    static QImage tile;
    static QColor tileColour;
    if (tile.width() == period && tileColour == colour) return tile;
    const QColor companion = companionOf(colour);
    tile = QImage(period, period, QImage::Format_ARGB32_Premultiplied);
    for (int v = 0; v < period; ++v)
        for (int u = 0; u < period; ++u) {
            const double t = std::fmod(u + v + 0.5, period) / period;
            const double w = 1.0 - std::abs(2.0 * t - 1.0);
            const auto mix = [w](int a, int b) { return int(std::lround(a + (b - a) * w)); };
            tile.setPixel(
                u, v,
                qRgb(mix(colour.red(), companion.red()), mix(colour.green(), companion.green()),
                     mix(colour.blue(), companion.blue())));
        }
    tileColour = colour;
    return tile;
}

}  // namespace

void RenderContext::drawSheen(QPainter& painter, const DisplayObject& object) const {
    DisplayObject::Coverage& coverage = object.coverage();
    const auto sheen = object.sheen();
    if (coverage.image.isNull() || !sheen || sheen->opacity <= 0) return;
    if (coverage.layer.size() != coverage.image.size()) {
        coverage.layer = QImage(coverage.image.size(), QImage::Format_ARGB32_Premultiplied);
        coverage.layerSheen.reset();
    }
    // The layer is filled once a frame: the stage's other bands over the object draw it again,
    // and a sheen fading in or out only draws it fainter.
    const std::optional<DisplayObject::Sheen>& filled = coverage.layerSheen;
    if (!filled || filled->colour != sheen->colour || filled->phase != sheen->phase) {
        QPainter own(&coverage.layer);
        // Diagonal bands in own units, whatever the scale, slid along by the phase.
        const int period = std::max(2, int(std::lround(kBandUnits * coverage.scale)));
        QBrush bands(bandTile(sheen->colour, period));
        bands.setTransform(QTransform::fromTranslate(
            std::fmod(sheen->phase, 1.0) * period - coverage.origin.x() - coverage.origin.y(), 0));
        // Row by row in bands, as the stage paints: on every frame of the sheen, a fill of the
        // whole layer at once would be split across Qt's thread pool.
        const QRect layer = coverage.layer.rect();
        for (int top = 0; top < layer.height(); top += kLayerBandRows) {
            const QRect band = layer & QRect(0, top, layer.width(), kLayerBandRows);
            own.setCompositionMode(QPainter::CompositionMode_Source);
            own.fillRect(band, bands);
            own.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            own.drawImage(band.topLeft(), coverage.image, band);
        }
        coverage.layerSheen = sheen;
    }
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * std::min(sheen->opacity, 1.0));
    drawRaster(painter, coverage.layer, coverage.origin, coverage.scale,
               object.contentBounds().size());
    painter.setOpacity(opacity);
}

bool RenderContext::prepareChild(const DisplayObject& child) {
    const auto savedTint = tint_;
    const double savedScale = rasterScale_;
    const bool savedAhead = ahead_;
    if (child.tint()) tint_ = child.tint();
    rasterScale_ *= std::max(rasterFactor(child.scaleX()), rasterFactor(child.scaleY()));
    ahead_ = ahead_ || (child.rasterisedAhead() && !firstFrameOnly_);
    const bool worked = child.prepare(*this);
    tint_ = savedTint;
    rasterScale_ = savedScale;
    ahead_ = savedAhead;
    return worked;
}

void RenderContext::drawChild(QPainter& painter, const DisplayObject& child) {
    if (!child.isDrawable()) {
        child.setDrawnArea({});
        return;
    }
    const QRectF drawnBefore = std::exchange(drawn_, QRectF());
    const auto savedTint = tint_;
    const double savedScale = rasterScale_;
    const QTransform savedTransform = painter.transform();
    if (child.tint()) tint_ = child.tint();
    rasterScale_ *= std::max(rasterFactor(child.scaleX()), rasterFactor(child.scaleY()));
    painter.setTransform(child.localTransform() * savedTransform);
    const QRectF ownArea =
        child.hasOwnArt() ? painter.transform().mapRect(child.contentBounds()) : QRectF();
    // Rasters reach a few pixels past the art's extent (antialiased edges, a spare pixel).
    // In floating point: broken art may reach past any int, or have no extent at all (NaN).
    constexpr double kRasterMargin = 4;
    const bool reaches =
        !child.hasOwnArt() || cull_.isNull() ||
        ownArea.adjusted(-kRasterMargin, -kRasterMargin, kRasterMargin, kRasterMargin)
            .intersects(QRectF(cull_));
    const bool sheen = reaches && child.sheen() && child.sheen()->opacity > 0;
    if (sheen) holdCoverage(painter, child);
    if (child.drawnAsOne()) {
        drawn_ |= painter.transform().mapRect(drawAsOne(painter, child));
    } else if (reaches) {
        child.draw(painter, *this);
    }
    if (sheen) drawSheen(painter, child);
    if (child.hasOwnArt()) drawn_ |= ownArea;
    child.setDrawnArea(drawn_);
    drawn_ |= drawnBefore;
    painter.setTransform(savedTransform);
    tint_ = savedTint;
    rasterScale_ = savedScale;
}
