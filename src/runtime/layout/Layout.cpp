/*
 * Turns a file path into a display tree and hands out the objects in it by path and kind. load()
 * prefers a compiled scene and falls back to loadSvg(), which parses the XML and builds the tree
 * from it. Both end in the same private constructor, and failures to open, parse or look up become
 * a LayoutError that names the file without its directory.
 */
#include "layout/Layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

#include "layout/LayoutTreeBuilder.h"
#include "layout/Scene.h"
#include "layout/XmlTree.h"

namespace {

QString kindName(DisplayObject::Kind kind) {
    switch (kind) {
        case DisplayObject::Kind::Clip:
            return QStringLiteral("clip");
        case DisplayObject::Kind::Button:
            return QStringLiteral("button");
        case DisplayObject::Kind::TextField:
            return QStringLiteral("text field");
        case DisplayObject::Kind::Shape:
            return QStringLiteral("shape");
        case DisplayObject::Kind::Group:
            return QStringLiteral("group");
    }
    return {};
}

}  // namespace

Layout::Layout(QString file, std::unique_ptr<Clip> root)
    : file_(std::move(file)), root_(std::move(root)) {}

Layout Layout::load(const QString& filePath) {
    const QFileInfo source(filePath);
    // Only the last suffix is replaced and the directory is kept: "art/a.b.svg" looks for
    // "art/a.b.scene".
    const QString scene =
        source.dir().filePath(source.completeBaseName() + QStringLiteral(".scene"));
    if (source.suffix() != QStringLiteral("svg") || !QFileInfo::exists(scene))
        return loadSvg(filePath);
    const QString file = source.fileName();
    // Compiled into the binary unpacked, a scene is read where it lies, and its art stays there.
    const QResource compiled(scene);
    // Only uncompressed resource data can be used in place; a compressed one goes through QFile
    // below, which unpacks it.
    if (compiled.isValid() && compiled.compressionAlgorithm() == QResource::NoCompression)
        return Layout(file, readScene(file, {compiled.data(), qsizetype(compiled.size())}, true));
    QFile input(scene);
    if (!input.open(QIODevice::ReadOnly))
        throw LayoutError(file, QStringLiteral("compiled scene"), input.errorString());
    // The bytes read here die with this statement, so `false` makes the reader copy the art out of
    // them.
    return Layout(file, readScene(file, input.readAll(), false));
}

Layout Layout::loadSvg(const QString& filePath) {
    const QString file = QFileInfo(filePath).fileName();
    QFile input(filePath);
    if (!input.open(QIODevice::ReadOnly))
        throw LayoutError(file, QStringLiteral("file"), input.errorString());
    const QString source = QString::fromUtf8(input.readAll());
    QString message;
    qint64 line = 0;
    const auto svg = parseXml(source, &message, &line);
    if (!svg) throw LayoutError(file, QStringLiteral("line %1").arg(line), message);
    if (svg->tagName != QStringLiteral("svg"))
        throw LayoutError(file, QStringLiteral("<%1>").arg(svg->tagName),
                          QStringLiteral("the root element is not <svg>"));
    return Layout(file, buildLayoutTree(file, *svg));
}

Layout Layout::copy() const {
    // clone() hands back a DisplayObject, so ownership is released and taken up again as a Clip;
    // the cast relies on a Clip cloning to a Clip.
    return Layout(file_, std::unique_ptr<Clip>(static_cast<Clip*>(root_->clone().release())));
}

DisplayObject& Layout::require(const QString& path, DisplayObject::Kind kind) const {
    DisplayObject* object = root_->find(path);
    if (!object)
        throw LayoutError(file_, QStringLiteral("id \"%1\"").arg(path), QStringLiteral("missing"));
    // This comparison is what makes the static_cast in get() valid.
    if (object->kind() != kind)
        throw LayoutError(
            file_, QStringLiteral("id \"%1\"").arg(path),
            QStringLiteral("is a %1, expected a %2").arg(kindName(object->kind()), kindName(kind)));
    return *object;
}
