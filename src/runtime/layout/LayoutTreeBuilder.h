#pragma once

#include <QString>
#include <memory>

#include "display/Clip.h"
#include "layout/XmlTree.h"

// The display tree of one SVG file: named elements become clips, buttons and text fields
// (their ids the instance names), groups marked "frame" a clip's frames, "up" and "down" a
// button's looks, and the plain art between them shapes. The document's canvas is the screen
// the tree's root is drawn on: art at the top level is cut at its edge. Throws LayoutError.
std::unique_ptr<Clip> buildLayoutTree(const QString& file, const XmlElement& svg);
