#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <limits>
#include <vector>

// Art of several shapes, gathered to be rasterised together on one thread of Qt's pool. Qt's
// raster engine hands a large fill made on the app's thread to a dozen threads of its pool and
// waits for them, but does not split one made on a pool thread: so while the screen moves, the
// art a frame or a screen ahead needs costs one thread's wake-up, not a dozen for every shape.
// Each piece is read from its own copy of the SVG, so nothing of the shapes that asked for it is
// touched while it is made.
class RasterBatch {
public:
    struct Art {
        QByteArray svg;
        QRectF bounds;       // the art's extent, in its own units
        double scale;        // device pixels to the unit
        double deviceScale;  // the window's, which `scale` is a multiple of (art placed smaller)
        QImage image;        // once made
        QPoint origin;       // where the image's top left lands, in device pixels
    };

    // A batch fills up at about `mostBytes` of rasters, but always takes a first piece.
    explicit RasterBatch(quint64 mostBytes = std::numeric_limits<quint64>::max())
        : mostBytes_(mostBytes) {}

    // Adds the art unless the batch holds it already or is full.
    void add(const QByteArray& svg, QRectF bounds, double scale, double deviceScale);
    bool isEmpty() const { return art_.empty(); }
    // Rasterises every piece, on the calling thread.
    void make();
    const std::vector<Art>& art() const { return art_; }

private:
    std::vector<Art> art_;
    quint64 mostBytes_;
    quint64 bytes_ = 0;
};
