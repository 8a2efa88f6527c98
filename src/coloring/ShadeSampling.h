#pragma once

#include <QPointF>
#include <QRgb>
#include <QString>
#include <optional>

class DisplayObject;

// Colour text: a 24-bit RGB value as lower-case hex digits without prefix or leading zeros
// ("ff00" for pure green, "0" for black). No value stands for "no colour chosen yet".
using ColorText = std::optional<QString>;

// The colour under a tap, read from the tapped object's own art: a fresh snapshot of its
// content in its own coordinates over opaque white, sized by its displayed size; a point
// outside the snapshot reads 0.
QString getcolor(const DisplayObject& tapped, QPointF local);

// The tint a colour text stands for: "0x" and the text read as hex; no colour is black.
QRgb tintOf(const ColorText& color);
