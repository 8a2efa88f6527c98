// colorbook-icons ICON.svg OUTDIR: renders the app icon as OUTDIR/<N>x<N>/apps/colorbook.png for
// the sizes desktops look for, so the installed app has crisp icons without an SVG icon plugin.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: colorbook-icons ICON.svg OUTDIR\n");
        return 2;
    }
    QSvgRenderer icon(QString::fromLocal8Bit(argv[1]));
    if (!icon.isValid()) {
        std::fprintf(stderr, "colorbook-icons: %s: not a drawable SVG\n", argv[1]);
        return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QDir folder(QString::fromLocal8Bit(argv[2]) +
                          QStringLiteral("/%1x%1/apps").arg(size));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        icon.render(&painter);
        painter.end();
        if (!QDir().mkpath(folder.path()) ||
            !image.save(folder.filePath(QStringLiteral("colorbook.png")))) {
            std::fprintf(stderr, "colorbook-icons: cannot write %s\n", qPrintable(folder.path()));
            return 1;
        }
    }
    return 0;
}
