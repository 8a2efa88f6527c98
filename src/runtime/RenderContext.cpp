#include "RenderContext.h"

#include <QPainter>
#include <cmath>

#include "DisplayObject.h"

// Scales below 1 are drawn from the full-size raster; scales above 1 round up to eighths,
// so a springy scale-in rasterises a handful of times, not on every frame.
static double rasterFactor(double scale) {
    const double s = std::abs(scale);
    return s <= 1.0 ? 1.0 : std::ceil(s * 8.0) / 8.0;
}

void RenderContext::drawChild(QPainter& painter, const DisplayObject& child) {
    if (!child.visible() || child.scaleX() == 0.0 || child.scaleY() == 0.0) return;
    const auto savedTint = tint_;
    const double savedScale = rasterScale_;
    const QTransform savedTransform = painter.transform();
    if (child.tint()) tint_ = child.tint();
    rasterScale_ *= std::max(rasterFactor(child.scaleX()), rasterFactor(child.scaleY()));
    painter.setTransform(child.localTransform() * savedTransform);
    child.draw(painter, *this);
    painter.setTransform(savedTransform);
    tint_ = savedTint;
    rasterScale_ = savedScale;
}
