#pragma once

#include <QByteArray>
#include <QImage>
#include <QSvgRenderer>
#include <QTransform>
#include <memory>
#include <optional>

#include "display/DisplayObject.h"
#include "display/RasterBatch.h"

// Static vector art between named objects. Its SVG is parsed when first needed (most frames
// of a long animation are not needed at start-up), then rasterised at the scale it is drawn
// at and kept until that scale or its tint changes, so a still frame is a few image blits.
// Leaving the screen lets go of both the parsed art and the rasters: only the screen on show,
// and what was made ready of the screens a tap on it leads to, hold memory beyond the SVG
// text. Shapes with the same art share one raster: art that recurs from frame to frame of an
// animation, only placed anew, is rasterised once, and art that screens have in common (every
// page's backdrop and palette) passes from one to the next.
class Shape : public DisplayObject {
public:
    // `svg` is a complete document whose art lies in a group with the id "content". Art that
    // recurs in the frames of an animation has a `placement` in this object's own coordinates
    // (which may turn it), and shares its raster with every shape of the same art.
    // `bounds`, the art's extent before placement, where known already (a compiled layout
    // holds them); otherwise it is worked out from the SVG when first asked for.
    explicit Shape(QByteArray svg, std::optional<QTransform> placement = {},
                   std::optional<QRectF> bounds = {});

    // Whether Qt's SVG renderer can draw the art (parses it if not done yet).
    bool isValid() const;

    const QByteArray& svg() const { return svg_; }
    // The placement of recurring art; none for art drawn where it stands.
    std::optional<QTransform> placement() const {
        return placed_ ? std::optional(placement_) : std::nullopt;
    }
    // The art's extent before placement.
    QRectF artBounds() const;
    // Nothing of the art is ever seen outside `area` of own coordinates (a screen's backdrop
    // reaching past the edge of the screen): its extent, worked out now if not known, and so
    // its rasters end there. For art drawn where it stands, not placed.
    void cutAt(QRectF area);

    // The placed art's extent.
    QRectF contentBounds() const override;
    void draw(QPainter& painter, RenderContext& context) const override;
    bool prepare(RenderContext& context) const override;
    void releaseCaches() override;
    std::unique_ptr<DisplayObject> clone() const override;

    // Whether the art is held rasterised now, ready to be drawn without parsing or painting it.
    bool holdsRaster() const { return drawing_ && !drawing_->raster.isNull(); }

    // Lets go of the shared rasters no shape draws now (a screen was left).
    static void dropUnusedRasters();
    // How many rasters (of art, its tints and hit masks) shapes have made so far, for checks
    // that art is drawn and tested from what was made before.
    static quint64 rastersMade();
    // How often shapes have parsed their art here so far (art rasterised elsewhere is parsed
    // there, see RasterBatch), for checks that art made elsewhere is not read again.
    static quint64 artParsed();
    // The bytes of art rasterised so far, for keeping what is made ahead within a budget.
    static quint64 rasterBytesMade();
    // Starts rasterising the batch's art on a thread of Qt's pool at idle priority, one batch at
    // a time, for the shared rasters: while the screen animates, the screens ahead are made so.
    static void rasteriseBehind(RasterBatch batch);
    // Whether the batch started last is still being rasterised; its rasters are taken in once
    // it is done.
    static bool rasterisingBehind();
    // Rasterises the batch's art now, for the shared rasters, on a thread of Qt's pool while
    // this one waits; not at all when none is free.
    static void rasteriseNow(RasterBatch batch);
    // What `renderer` draws over `bounds` own units, rasterised at `scale` device pixels to the
    // unit in `format`; `origin` is where its top left lands in device pixels.
    static QImage renderArt(QSvgRenderer& renderer, QRectF bounds, double scale, QPoint* origin,
                            QImage::Format format = QImage::Format_ARGB32_Premultiplied);

    // Whether the art covers this point of own coordinates (any alpha above zero).
    bool covers(QPointF local) const;

protected:
    bool drawsAs(const DisplayObject& other) const override;

private:
    QSvgRenderer& renderer() const;
    // Art placed evenly smaller or larger (a card drawn at nine tenths) is rasterised at the
    // size it is drawn at: drawn from a full-size raster it would be resampled on every frame,
    // without filtering, and its edges would step. Turned or squashed art keeps its own size.
    double placedScale() const;
    // The untinted raster for `deviceScale`, shared with every shape of the same art.
    void rasterise(double deviceScale) const;
    // The raster drawn at `deviceScale` with `tint`, made or recoloured if not held.
    void holdRaster(double deviceScale, std::optional<QColor> tint) const;
    // The art at `scale`, untinted, in `format`; `origin` is where its top left lands in device
    // pixels.
    QImage render(double scale, QPoint* origin,
                  QImage::Format format = QImage::Format_ARGB32_Premultiplied) const;
    static QImage tinted(QImage image, QColor tint);

    // What drawing and hit testing keep between frames, made when first needed and let go
    // with the caches: most shapes of a long animation are not on show, and hold none of it.
    struct Drawing {
        std::unique_ptr<QSvgRenderer> renderer;
        QImage raster;  // the art at rasterScale (own units), tinted with rasterTint if any
        QPoint rasterOrigin;
        double rasterScale = 0.0;
        std::optional<QColor> rasterTint;
        QImage hitMask;  // coverage alone
        QPoint hitOrigin;
        bool hitMaskMade = false;
    };
    Drawing& drawing() const;
    // What drawing keeps, with the hit mask made if it was not.
    const Drawing& withHitMask() const;

    QByteArray svg_;
    QTransform placement_;
    bool placed_;                           // recurring art, its extent worked out once for all
    mutable std::optional<QRectF> bounds_;  // kept when the parsed art is let go
    mutable std::unique_ptr<Drawing> drawing_;
};
