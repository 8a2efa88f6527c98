#pragma once

#include <QByteArray>
#include <QImage>
#include <QSvgRenderer>
#include <memory>

#include "DisplayObject.h"

// Static vector art between named objects. Its SVG is parsed when first needed (most frames
// of a long animation are not needed at start-up), then rasterised at the scale it is drawn
// at and kept until that scale or its tint changes, so a still frame is a few image blits.
class Shape : public DisplayObject {
public:
    // `svg` is a complete document whose art lies in a group with the id "content",
    // in this object's own coordinates.
    explicit Shape(QByteArray svg);

    // Whether Qt's SVG renderer can draw the art (parses it if not done yet).
    bool isValid() const;

    QRectF contentBounds() const override;
    void draw(QPainter& painter, RenderContext& context) const override;
    void releaseCaches() override;
    std::unique_ptr<DisplayObject> clone() const override;

    // Whether the art covers this point of own coordinates (any alpha above zero).
    bool covers(QPointF local) const;

private:
    QSvgRenderer& renderer() const;
    QImage render(double scale, std::optional<QColor> tint, QPoint* origin) const;

    QByteArray svg_;
    mutable std::unique_ptr<QSvgRenderer> renderer_;
    mutable QRectF bounds_;
    mutable QImage raster_;
    mutable QPoint rasterOrigin_;
    mutable double rasterScale_ = 0.0;
    mutable std::optional<QColor> rasterTint_;
    mutable QImage hitMask_;
    mutable QPoint hitOrigin_;
};
