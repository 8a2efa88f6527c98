#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

#include "display/Clip.h"

// A layout compiled when the program is built (colorbook-scenes): the display tree its SVG
// gives, every shape with its art and extent, in a form read in one pass, with no XML to parse
// and nothing to measure. Written from the tree the SVG loader builds, so the two agree.

// The scene of a tree; works out the extent of every shape's art that is not known yet. The
// same tree always gives the same bytes.
QByteArray writeScene(const Clip& root);

// The tree of a scene; throws LayoutError naming `file` when `bytes` are no scene of this
// build. With `lasting`, the bytes outlive every tree made of them (compiled into the binary),
// and shapes keep views of their art instead of copies.
std::unique_ptr<Clip> readScene(const QString& file, QByteArrayView bytes, bool lasting);
