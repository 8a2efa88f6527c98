#pragma once

#include <QImage>

class DisplayObject;

// A bitmap of one object's art in its own coordinates (one pixel per unit, origin at the
// top left), drawn over opaque white, as a colour picker reads it.
QImage takeSnapshot(const DisplayObject& object, QSize size);
