#pragma once

#include <QImage>
#include <QSvgRenderer>
#include <memory>

#include "DisplayObject.h"

// Static vector art between named objects. Rasterised at the scale it is drawn at and kept
// until that scale or its tint changes, so a still frame is a few image blits.
class Shape : public DisplayObject {
public:
    // `svg` is a complete document whose art lies in a group with the id "content",
    // in this object's own coordinates.
    static std::unique_ptr<Shape> fromSvg(const QByteArray& svg, QString* error);

    QRectF contentBounds() const override { return bounds_; }
    void draw(QPainter& painter, RenderContext& context) const override;
    void releaseCaches() override;

    // Whether the art covers this point of own coordinates (any alpha above zero).
    bool covers(QPointF local) const;

private:
    Shape(std::unique_ptr<QSvgRenderer> renderer, QRectF bounds);
    QImage render(double scale, std::optional<QColor> tint, QPoint* origin) const;

    std::unique_ptr<QSvgRenderer> renderer_;
    QRectF bounds_;
    mutable QImage raster_;
    mutable QPoint rasterOrigin_;
    mutable double rasterScale_ = 0.0;
    mutable std::optional<QColor> rasterTint_;
    mutable QImage hitMask_;
    mutable QPoint hitOrigin_;
};
