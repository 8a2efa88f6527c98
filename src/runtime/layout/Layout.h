#pragma once

#include <QString>
#include <memory>

#include "display/Button.h"
#include "display/Clip.h"
#include "display/TextField.h"
#include "layout/LayoutError.h"

// One SVG file loaded into a display tree. Element ids are instance names; every object the
// program needs is looked up here, when the program builds itself, so a missing or mistyped
// id stops the start with a clear message instead of failing later.
class Layout {
public:
    // The layout of an SVG file, read from the scene compiled from it when the build placed one
    // beside it ("awal.scene" by "awal.svg"), from the SVG itself otherwise. Throws LayoutError.
    static Layout load(const QString& filePath);
    // The SVG itself, whatever stands beside it: what compiling a scene reads. Throws
    // LayoutError.
    static Layout loadSvg(const QString& filePath);

    const QString& file() const { return file_; }
    Clip& root() const { return *root_; }

    // The object at `path` ("sw/merah1" or "btn_mulai"), of the given kind. Throws LayoutError.
    template <class T>
    T& get(const QString& path) const {
        return static_cast<T&>(require(path, expectedKind<T>()));
    }

    // An independent tree of the same file, for a part placed on many screens.
    Layout copy() const;
    // Takes the tree out, for placing inside another tree at its origin: the art at its top
    // level is cut at the canvas, which lies over the same screen.
    std::unique_ptr<Clip> release() { return std::move(root_); }

private:
    Layout(QString file, std::unique_ptr<Clip> root);
    DisplayObject& require(const QString& path, DisplayObject::Kind kind) const;

    template <class T>
    static constexpr DisplayObject::Kind expectedKind() {
        if constexpr (std::is_same_v<T, Clip>) return DisplayObject::Kind::Clip;
        if constexpr (std::is_same_v<T, Button>) return DisplayObject::Kind::Button;
        if constexpr (std::is_same_v<T, TextField>) return DisplayObject::Kind::TextField;
    }

    QString file_;
    std::unique_ptr<Clip> root_;
};
