#include "RenderContext.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "DisplayObject.h"

// Scales up to half as large again are drawn from the full-size raster: a springy scale-in
// overshoots for a moment and must not rasterise its art anew on the way (a softer edge for a
// few frames of motion is not seen). Larger scales round up to eighths, so they stay crisp.
static double rasterFactor(double scale) {
    const double s = std::abs(scale);
    return s <= 1.5 ? 1.0 : std::ceil(s * 8.0) / 8.0;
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
    child.draw(painter, *this);
    if (child.hasOwnArt()) drawn_ |= painter.transform().mapRect(child.contentBounds());
    child.setDrawnArea(drawn_);
    drawn_ |= drawnBefore;
    painter.setTransform(savedTransform);
    tint_ = savedTint;
    rasterScale_ = savedScale;
}
