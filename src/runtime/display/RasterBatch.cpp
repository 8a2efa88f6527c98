#include "display/RasterBatch.h"

#include <QSvgRenderer>
#include <cmath>

#include "display/Shape.h"

void RasterBatch::add(const QByteArray& svg, QRectF bounds, double scale, double deviceScale) {
    for (const Art& held : art_)
        if (held.scale == scale && held.svg == svg) return;
    // As Shape::renderArt sizes it: a spare pixel or two on each side.
    const quint64 bytes = quint64(std::ceil(bounds.width() * scale) + 5) *
                          quint64(std::ceil(bounds.height() * scale) + 5) * 4;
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
