#include "display/RasterBatch.h"

#include <QSvgRenderer>
#include <cmath>

#include "display/Shape.h"

void RasterBatch::add(const QByteArray& svg, QRectF bounds, double scale, double deviceScale) {
    for (const Art& held : art_)
        if (held.scale == scale && held.svg == svg) return;
    // As Shape::renderArt sizes it: a spare pixel or two on each side. Broken art (a scale of
    // 1e31) may ask for more than any integer holds, or for no number at all: it is never
    // rasterised, and counts as filling the batch.
    constexpr double kMostBytes = double(quint64(1) << 40);
    const double asked =
        (std::ceil(bounds.width() * scale) + 5) * (std::ceil(bounds.height() * scale) + 5) * 4;
    const quint64 bytes = asked >= 0 && asked < kMostBytes ? quint64(asked) : quint64(kMostBytes);
    if (!art_.empty() && bytes_ + bytes > mostBytes_) return;
    bytes_ += bytes;
    art_.push_back({svg, bounds, scale, deviceScale, {}, {}});
}

void RasterBatch::make() {
    for (Art& art : art_) {
        QSvgRenderer renderer(art.svg);
        if (!art.bounds.isEmpty()) renderer.setViewBox(art.bounds);
        art.image = Shape::renderArt(renderer, art.bounds, art.scale, &art.origin);
    }
}
