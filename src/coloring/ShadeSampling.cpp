#include "ShadeSampling.h"

#include <QImage>
#include <cmath>

#include "display/DisplayObject.h"
#include "display/Snapshot.h"

QString getcolor(const DisplayObject& tapped, QPointF local) {
    const int columns = int(tapped.width());
    const int rows = int(tapped.height());
    // Smaller than a pixel, the swatch has nothing to show: read as black, like a touch
    // outside it.
    if (columns < 1 || rows < 1) return QStringLiteral("0");
    const QImage snapshot = takeSnapshot(tapped, QSize(columns, rows));
    // Checked before converting to pixel numbers: a point far off, or not a number at all,
    // has no int to become.
    const double column = std::trunc(local.x());
    const double row = std::trunc(local.y());
    const bool inside = column >= 0 && row >= 0 && column < columns && row < rows;
    const QRgb value = inside ? snapshot.pixel(int(column), int(row)) & 0xffffffu : 0u;
    return QString::number(value, 16);
}

QRgb tintOf(const ColorText& color) {
    bool ok = false;
    const uint value = color ? color->toUInt(&ok, 16) : 0u;
    return ok ? value & 0xffffffu : 0u;
}
