/*
 * Draws one object into a fresh image through its own draw(), with antialiasing, so edge pixels
 * blend into the white ground.
 */
#include "display/Snapshot.h"

#include <QPainter>

#include "display/DisplayObject.h"
#include "display/RenderContext.h"

QImage takeSnapshot(const DisplayObject& object, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    RenderContext context(1.0);
    object.draw(painter, context);
    return image;
}
