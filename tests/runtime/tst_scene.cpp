#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "display/Button.h"
#include "display/RenderContext.h"
#include "display/Shape.h"
#include "display/TextField.h"
#include "layout/Layout.h"
#include "layout/Scene.h"

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString number(double v) {
    return QString::number(v, 'g', 17);
}

QString rect(QRectF r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

// Everything the program and the drawing read of a tree, one line an object, frames and looks
// marked, every shape's art and extent: two trees that print alike behave and draw alike.
void describe(const DisplayObject& o, int depth, QString& out) {
    QString line =
        QString(depth * 2, ' ') +
        QStringLiteral("%1 \"%2\" at %3,%4 scale %5,%6%7 bounds %8")
            .arg(int(o.kind()))
            .arg(o.name(), number(o.position().x()), number(o.position().y()), number(o.scaleX()),
                 number(o.scaleY()), o.visible() ? QString() : QStringLiteral(" hidden"),
                 rect(o.contentBounds()));
    if (o.kind() == DisplayObject::Kind::Shape) {
        const auto& shape = static_cast<const Shape&>(o);
        line += QStringLiteral(" art %1 of %2 bytes, drawn in %3")
                    .arg(qHash(shape.svg()))
                    .arg(shape.svg().size())
                    .arg(rect(shape.artBounds()));
        if (const auto p = shape.placement())
            line += QStringLiteral(" placed %1 %2 %3 %4 %5 %6")
                        .arg(number(p->m11()), number(p->m12()), number(p->m21()), number(p->m22()),
                             number(p->dx()), number(p->dy()));
    }
    if (o.kind() == DisplayObject::Kind::TextField) {
        const auto& text = static_cast<const TextField&>(o);
        line += QStringLiteral(" text \"%1\" in %2 %3px%4 %5 anchor %6 at %7,%8")
                    .arg(text.text(), text.font().family())
                    .arg(text.font().pixelSize())
                    .arg(text.font().bold() ? QStringLiteral(" bold") : QString())
                    .arg(text.color().name(QColor::HexArgb))
                    .arg(int(text.anchor()))
                    .arg(number(text.anchorPoint().x()), number(text.anchorPoint().y()));
    }
    out += line + '\n';
    const auto* clip =
        o.kind() == DisplayObject::Kind::Clip ? static_cast<const Clip*>(&o) : nullptr;
    const auto* button =
        o.kind() == DisplayObject::Kind::Button ? static_cast<const Button*>(&o) : nullptr;
    for (const auto& child : o.children()) {
        QString role;
        if (clip) {
            const auto& frames = clip->frames();
            const auto at = std::find(frames.begin(), frames.end(), child.get());
            if (at != frames.end()) {
                const int frame = int(at - frames.begin()) + 1;
                role = QStringLiteral("frame %1%2")
                           .arg(frame)
                           .arg(clip->stopsAt(frame) ? QStringLiteral(" stop") : QString());
            }
        }
        if (button && child.get() == button->upLook()) role = QStringLiteral("up");
        if (button && child.get() == button->downLook()) role = QStringLiteral("down");
        if (!role.isEmpty()) out += QString(depth * 2 + 2, ' ') + role + '\n';
        describe(*child, depth + 1, out);
    }
}

QString description(const Clip& root) {
    QString out;
    describe(root, 0, out);
    return out;
}

// The root at one of its frames, drawn at the design size and at one and a half times it.
QImage shot(Clip& root, int frame, double scale) {
    root.gotoAndStop(frame);
    QImage image(QSize(1280, 720) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    RenderContext context(scale);
    context.drawChild(painter, root);
    return image;
}

}  // namespace

constexpr int kRootKind = -2;

// The scenes the build compiles from the layouts, against the layouts read as SVG.
class SceneTest : public QObject {
    Q_OBJECT

private slots:
    void everyShippedSceneIsItsSvgCompiled_data() {
        QTest::addColumn<QString>("file");
        const QStringList files =
            QDir(QStringLiteral(LAYOUTS_DIR)).entryList({QStringLiteral("*.svg")});
        QVERIFY(files.size() >= 30);
        for (const QString& file : files) QTest::newRow(qPrintable(file)) << file;
    }
    void everyShippedSceneIsItsSvgCompiled() {
        // The same tree, object for object, and the same pixels in the first, a middle and the
        // last frame; and the scene is what compiling the SVG gives now, byte for byte.
        QFETCH(QString, file);
        const Layout svg = Layout::loadSvg(QStringLiteral(LAYOUTS_DIR "/") + file);
        const Layout scene = Layout::load(QStringLiteral(":/assets/layouts/") + file);
        QCOMPARE(scene.file(), file);
        const QString read = description(svg.root());
        QCOMPARE(description(scene.root()), read);
        const QString base = QFileInfo(file).completeBaseName();
        QCOMPARE(writeScene(svg.root()),
                 contentOf(QStringLiteral(":/assets/layouts/%1.scene").arg(base)));
        const int last = svg.root().totalFrames();
        for (const int frame : {1, (last + 1) / 2, last})
            for (const double scale : {1.0, 1.5})
                QVERIFY2(shot(scene.root(), frame, scale) == shot(svg.root(), frame, scale),
                         qPrintable(QStringLiteral("frame %1 at %2").arg(frame).arg(scale)));
    }

    void aSceneBesideItsSvgIsWhatLoads() {
        // Where both stand, the scene is read, not the SVG: here the scene of another layout.
        const QTemporaryDir folder;
        const QString svg = folder.filePath(QStringLiteral("tree.svg"));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/tree.svg"), svg));
        const Layout frames = Layout::loadSvg(QStringLiteral(TEST_DATA_DIR "/frames.svg"));
        QFile scene(folder.filePath(QStringLiteral("tree.scene")));
        QVERIFY(scene.open(QIODevice::WriteOnly));
        scene.write(writeScene(frames.root()));
        scene.close();
        const Layout loaded = Layout::load(svg);
        QCOMPARE(loaded.file(), QStringLiteral("tree.svg"));
        QCOMPARE(description(loaded.root()), description(frames.root()));
        QVERIFY(description(Layout::loadSvg(svg).root()) != description(frames.root()));
    }

    void aDamagedSceneIsRefusedByName_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("flipped");
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("only the header") << 16 << -1;
        QTest::newRow("cut in its tree") << 200 << -1;
        QTest::newRow("cut in its art") << -100 << -1;
        QTest::newRow("short of its last byte") << -1 << -1;
        QTest::newRow("another magic number") << 0x7fffffff << 0;
        QTest::newRow("a kind of object there is none of") << 0x7fffffff << kRootKind;
    }
    void aDamagedSceneIsRefusedByName() {
        QFETCH(int, cut);
        QFETCH(int, flipped);
        QByteArray bytes =
            writeScene(Layout::loadSvg(QStringLiteral(TEST_DATA_DIR "/tree.svg")).root());
        if (cut != 0x7fffffff) bytes.truncate(cut < 0 ? bytes.size() + cut : cut);
        // The root's kind follows the header (16 bytes) and the art table (8 bytes a piece).
        if (flipped == kRootKind)
            flipped = 16 + 8 * qFromLittleEndian<quint32>(bytes.constData() + 8);
        if (flipped >= 0) bytes[flipped] = char(bytes[flipped] ^ 0x5a);
        try {
            readScene(QStringLiteral("tree.svg"), bytes, false);
            QFAIL("a damaged scene was read");
        } catch (const LayoutError& error) {
            QVERIFY2(QString::fromUtf8(error.what())
                         .startsWith(QStringLiteral("tree.svg: compiled scene: ")),
                     error.what());
        }
    }

    void theBuildRefusesABadLayoutByFileAndElement() {
        const QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("rotated_button.scene"));
        QProcess compiler;
        compiler.start(QStringLiteral(SCENE_COMPILER),
                       {QStringLiteral(TEST_DATA_DIR "/rotated_button.svg"), out});
        QVERIFY(compiler.waitForFinished());
        QCOMPARE(compiler.exitCode(), 1);
        QVERIFY2(compiler.readAllStandardError().contains(
                     "rotated_button.svg: id \"btn_turned\": transform"),
                 "no message naming the file and the element");
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(SceneTest)
#include "tst_scene.moc"
