#include "Shape.h"

#include <QPainter>
#include <cmath>

#include "RenderContext.h"

Shape::Shape(QByteArray svg) : DisplayObject(Kind::Shape, QString()), svg_(std::move(svg)) {}

QSvgRenderer& Shape::renderer() const {
    if (!renderer_) {
        renderer_ = std::make_unique<QSvgRenderer>(svg_);
        bounds_ = renderer_->boundsOnElement(QStringLiteral("content"));
        // Render exactly the art's extent, one to one with own coordinates.
        if (!bounds_.isEmpty()) renderer_->setViewBox(bounds_);
    }
    return *renderer_;
}

bool Shape::isValid() const {
    return renderer().isValid();
}

QRectF Shape::contentBounds() const {
    renderer();
    return bounds_;
}

QImage Shape::render(double scale, std::optional<QColor> tint, QPoint* origin) const {
    // One spare device pixel on each side keeps antialiased edges and strokes whole.
    const QRect area(QPoint(int(std::floor(bounds_.left() * scale)) - 2,
                            int(std::floor(bounds_.top() * scale)) - 2),
                     QPoint(int(std::ceil(bounds_.right() * scale)) + 2,
                            int(std::ceil(bounds_.bottom() * scale)) + 2));
    *origin = area.topLeft();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.scale(scale, scale);
    renderer().render(&painter, bounds_);
    if (tint) {
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), *tint);
    }
    return image;
}

void Shape::draw(QPainter& painter, RenderContext& context) const {
    if (contentBounds().isEmpty()) return;
    const double scale = context.rasterScale();
    if (raster_.isNull() || rasterScale_ != scale || rasterTint_ != context.tint()) {
        raster_ = render(scale, context.tint(), &rasterOrigin_);
        rasterScale_ = scale;
        rasterTint_ = context.tint();
    }
    const QTransform t = painter.transform();
    if (t.type() <= QTransform::TxScale && std::abs(t.m11() - scale) < 1e-9 &&
        std::abs(t.m22() - scale) < 1e-9) {
        // The common case: drawn at the raster's own scale, so blit on whole device pixels.
        const QPointF at = t.map(QPointF(0, 0));
        painter.resetTransform();
        painter.drawImage(QPoint(int(std::lround(at.x())) + rasterOrigin_.x(),
                                 int(std::lround(at.y())) + rasterOrigin_.y()),
                          raster_);
        painter.setTransform(t);
        return;
    }
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.drawImage(rasterOrigin_, raster_);
    painter.setTransform(t);
}

void Shape::releaseCaches() {
    raster_ = QImage();
    rasterScale_ = 0.0;
    hitMask_ = QImage();
}

bool Shape::covers(QPointF local) const {
    if (!contentBounds().contains(local)) return false;
    if (hitMask_.isNull()) hitMask_ = render(1.0, std::nullopt, &hitOrigin_);
    const QPoint pixel(int(std::floor(local.x())) - hitOrigin_.x(),
                       int(std::floor(local.y())) - hitOrigin_.y());
    return hitMask_.valid(pixel) && qAlpha(hitMask_.pixel(pixel)) > 0;
}

std::unique_ptr<DisplayObject> Shape::clone() const {
    auto copy = std::make_unique<Shape>(svg_);  // the bytes are shared, not copied
    copyStateTo(*copy);
    return copy;
}
