// colorbook-scenes LAYOUT.svg OUT.scene: compiles one layout for the build. The SVG is read by
// the app's own loader, so the scene holds just the tree the SVG gives, each shape's art with
// its extent worked out here rather than at every start. A layout the loader refuses fails the
// build with the loader's message, which names the file and the element.
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "layout/Layout.h"
#include "layout/Scene.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: colorbook-scenes LAYOUT.svg OUT.scene\n");
        return 2;
    }
    // Text in the art is measured with the fonts a window would use; no window is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QByteArray scene;
    try {
        scene = writeScene(Layout::loadSvg(source).root());
    } catch (const LayoutError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(scene) != scene.size() || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
