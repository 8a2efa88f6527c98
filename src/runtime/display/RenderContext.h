#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <optional>

class DisplayObject;
class RasterBatch;

// State handed down while a tree is drawn: the tint in force and the scale at which vector
// art should be rasterised so that it lands crisp on the device.
class RenderContext {
public:
    // With `keepRasters` off, vector art is drawn straight to the output and nothing of it is
    // kept: for a picture drawn once, where a raster would be made, drawn once and let go.
    explicit RenderContext(double deviceScale, bool keepRasters = true)
        : rasterScale_(deviceScale), keepRasters_(keepRasters) {}

    // Draws a visible child with its transform, tint and raster scale applied, and notes
    // the area it covered (see DisplayObject::drawnArea).
    void drawChild(QPainter& painter, const DisplayObject& child);

    // Does one slice of the work of rasterising ahead (see DisplayObject::setRasterisedAhead)
    // in `child`'s subtree, hidden or not, as drawChild would rasterise it when shown: reads
    // or rasterises one shape's art. False when all of it is held already.
    bool prepareChild(const DisplayObject& child);
    // Prepares only what the screen's first frame draws as things stand, not its hidden
    // parts: for a screen not yet entered, which a tap may bring up next.
    void prepareFirstFrameOnly() { firstFrameOnly_ = true; }
    bool preparesFirstFrameOnly() const { return firstFrameOnly_; }
    // While set, a prepare is one pass over the tree that adds the art not rasterised yet to
    // `batch` instead of making it, to be made together on another thread (see RasterBatch).
    void gatherInto(RasterBatch& batch) { batch_ = &batch; }
    RasterBatch* gathering() const { return batch_; }
    // Inside a subtree rasterised ahead, while preparing.
    bool ahead() const { return ahead_; }

    // Only art reaching into `area` (in the coordinates the painter's transform maps to) is
    // drawn; the rest is passed by, as its pixels would be clipped away anyway.
    void setCull(QRect area) { cull_ = area; }

    std::optional<QColor> tint() const { return tint_; }
    double rasterScale() const { return rasterScale_; }
    bool keepsRasters() const { return keepRasters_; }

    // Draws `raster`, art of `size` own units rasterised at `scale` device pixels to the unit
    // with its top left at `origin` device pixels, under the painter's transform.
    static void drawRaster(QPainter& painter, const QImage& raster, QPoint origin, double scale,
                           QSizeF size);
    // What `paint` draws over `bounds` own units, rasterised at `scale` device pixels to the
    // unit with a spare pixel on each side; `origin` receives the image's top left in device
    // pixels, for drawRaster.
    static QImage rasterise(QRectF bounds, double scale, QPainter::RenderHints hints,
                            const std::function<void(QPainter&)>& paint, QPoint& origin);

private:
    // An object drawn as one picture (see DisplayObject::setDrawnAsOne); returns the bounds
    // it covers in its own coordinates.
    QRectF drawAsOne(QPainter& painter, const DisplayObject& object);
    // The object's sheen (see DisplayObject::setSheen) over what it drew, from its coverage,
    // which holdCoverage makes before the art is drawn (making it draws the art too).
    void holdCoverage(const QPainter& painter, const DisplayObject& object);
    void drawSheen(QPainter& painter, const DisplayObject& object) const;

    std::optional<QColor> tint_;
    double rasterScale_;
    bool keepRasters_;
    bool firstFrameOnly_ = false;
    RasterBatch* batch_ = nullptr;
    bool ahead_ = false;
    QRectF drawn_;  // covered so far by the object being drawn
    QRect cull_;    // none: everything is drawn
};
