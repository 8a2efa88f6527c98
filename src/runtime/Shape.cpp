#include "Shape.h"

#include <QPainter>
#include <cmath>

#include "RenderContext.h"

Shape::Shape(QByteArray svg) : DisplayObject(Kind::Shape, QString()), svg_(std::move(svg)) {}

QSvgRenderer& Shape::renderer() const {
    if (!renderer_) {
        renderer_ = std::make_unique<QSvgRenderer>(svg_);
        if (!bounds_) bounds_ = renderer_->boundsOnElement(QStringLiteral("content"));
        // Render exactly the art's extent, one to one with own coordinates.
        if (!bounds_->isEmpty()) renderer_->setViewBox(*bounds_);
    }
    return *renderer_;
}

bool Shape::isValid() const {
    return renderer().isValid();
}

QRectF Shape::contentBounds() const {
    if (!bounds_) renderer();
    return *bounds_;
}

namespace {

// Art needing more device pixels than this is not rasterised: it is far more than any screen
// the app runs on (an 8K display is 2^25 pixels), so only broken art asks for it, and drawing
// nothing beats running out of memory. Checked before anything becomes an int.
constexpr double kMostRasterPixels = 1 << 26;
constexpr double kFarthestRasterPixel = 1 << 30;

}  // namespace

QImage Shape::render(double scale, QPoint* origin) const {
    // One spare device pixel on each side keeps antialiased edges and strokes whole.
    const QRectF bounds = contentBounds();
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
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.scale(scale, scale);
    renderer().render(&painter, bounds);
    return image;
}

QImage Shape::tinted(const QImage& plain, QColor tint) {
    QImage image = plain.copy();
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

void Shape::draw(QPainter& painter, RenderContext& context) const {
    if (contentBounds().isEmpty()) return;
    const double scale = context.rasterScale();
    if (plain_.isNull() || rasterScale_ != scale) {
        plain_ = render(scale, &rasterOrigin_);
        rasterScale_ = scale;
        raster_ = QImage();
    }
    if (raster_.isNull() || rasterTint_ != context.tint()) {
        // A new tint only recolours the art already rasterised: a tap answers at once.
        raster_ = context.tint() ? tinted(plain_, *context.tint()) : plain_;
        rasterTint_ = context.tint();
    }
    const QTransform t = painter.transform();
    const QRectF bounds = contentBounds();
    if (t.type() <= QTransform::TxScale && std::abs(t.m11() - scale) * bounds.width() < 0.5 &&
        std::abs(t.m22() - scale) * bounds.height() < 0.5) {
        // The common case: drawn at the raster's own size, give or take half a device pixel
        // (a pop-in settling), so blit on whole device pixels.
        const QPointF at = t.map(QPointF(0, 0));
        painter.resetTransform();
        painter.drawImage(QPoint(int(std::lround(at.x())) + rasterOrigin_.x(),
                                 int(std::lround(at.y())) + rasterOrigin_.y()),
                          raster_);
        painter.setTransform(t);
        return;
    }
    // Scaled for a moment (a pop-in on its way): sampled without filtering, at a fraction of
    // the cost of a filtered blit, while the art is in motion. Turned art stays filtered. No
    // antialiased quad edges either: the art has its own, and a clear margin.
    painter.scale(1.0 / scale, 1.0 / scale);
    const auto hints = painter.renderHints();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, t.type() > QTransform::TxScale);
    painter.drawImage(rasterOrigin_, raster_);
    painter.setRenderHints(hints, true);
    painter.setRenderHints(~hints, false);
    painter.setTransform(t);
}

void Shape::releaseCaches() {
    plain_ = QImage();
    raster_ = QImage();
    rasterScale_ = 0.0;
    hitMask_ = QImage();
    renderer_.reset();
}

bool Shape::covers(QPointF local) const {
    if (!contentBounds().contains(local)) return false;
    if (hitMask_.isNull()) hitMask_ = render(1.0, &hitOrigin_);
    if (hitMask_.isNull()) return false;  // too large to rasterise, so never drawn either
    const QPoint pixel(int(std::floor(local.x())) - hitOrigin_.x(),
                       int(std::floor(local.y())) - hitOrigin_.y());
    return hitMask_.valid(pixel) && qAlpha(hitMask_.pixel(pixel)) > 0;
}

std::unique_ptr<DisplayObject> Shape::clone() const {
    auto copy = std::make_unique<Shape>(svg_);  // the bytes are shared, not copied
    copyStateTo(*copy);
    return copy;
}
