#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

class DisplayObject;
class QPainter;

// State handed down while a tree is drawn: the tint in force and the scale at which vector
// art should be rasterised so that it lands crisp on the device.
class RenderContext {
public:
    explicit RenderContext(double deviceScale) : rasterScale_(deviceScale) {}

    // Draws a visible child with its transform, tint and raster scale applied, and notes
    // the area it covered (see DisplayObject::drawnArea).
    void drawChild(QPainter& painter, const DisplayObject& child);

    std::optional<QColor> tint() const { return tint_; }
    double rasterScale() const { return rasterScale_; }

private:
    std::optional<QColor> tint_;
    double rasterScale_;
    QRectF drawn_;  // covered so far by the object being drawn
};
