/*
 * Checks compiled scenes against the SVG layouts they are made from: as printed trees, as pixels
 * and as bytes. It also checks that damaged scenes are refused. describe() turns a tree into text
 * so that one string comparison covers all of it, and shot() renders one frame; both take a tree
 * from either loader. The damage rows write a fresh scene, cut it or patch it at fixed header
 * offsets, and read it back, so those offsets must stay in step with what writeScene() emits. The
 * last test runs the scene compiler as a process of its own.
 */
#include <zlib.h>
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
    // A file that cannot be opened reads as empty, so a missing compiled scene shows up as a byte
    // mismatch in the test that compares it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A compiled shape's art is gzipped SVG, the SVG loader's plain: compared as the SVG it is.
QByteArray svgOf(const Shape& shape) {
    const QByteArray& art = shape.svg();
    if (!art.startsWith("\x1f\x8b")) return art;
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer instead
    // of its own.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
    QByteArray svg;
    char chunk[1 << 14];
    // The cast is there because zlib declares next_in without const; inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(art.constData()));
    stream.avail_in = uInt(art.size());
    int result = Z_OK;
    // Cut-off art cannot loop for ever: with no input left and nothing more to give, inflate
    // returns Z_BUF_ERROR, which ends the loop like any other error.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // Only the part of the chunk that was filled is kept: an SVG of 20000 bytes arrives as
        // 16384 and then 3616.
        svg.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    // What was inflated before an error is dropped, so half an SVG is never compared as if it were
    // whole.
    return result == Z_STREAM_END ? svg : QByteArray();
}

QString number(double v) {
    // 17 significant digits tell any two different doubles apart, so numbers that print alike are
    // equal. 0.1 prints as 0.10000000000000001.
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
                    .arg(qHash(svgOf(shape)))
                    .arg(svgOf(shape).size())
                    .arg(rect(shape.artBounds()));
        // The placement is optional, and a shape without one prints nothing here, so having none
        // and having an identity placement print differently.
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
            // Every frame the group shows on, as a frame held for several is one group.
            const auto& frames = clip->frames();
            // Frame numbers count from 1, the vector from 0. The comparison is by pointer, so only
            // a group that is really shared collects several frames in its role.
            for (int frame = 1; frame <= int(frames.size()); ++frame)
                if (frames[size_t(frame - 1)] == child.get())
                    role += QStringLiteral("%1frame %2%3")
                                .arg(role.isEmpty() ? QString() : QStringLiteral(", "))
                                .arg(frame)
                                .arg(clip->stopsAt(frame) ? QStringLiteral(" stop") : QString());
        }
        if (button && child.get() == button->upLook()) role = QStringLiteral("up");
        if (button && child.get() == button->downLook()) role = QStringLiteral("down");
        // The role stands on a line of its own just before the child, at the child's indentation.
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
    // This moves the tree itself and leaves it on that frame; the caller's root is not put back.
    root.gotoAndStop(frame);
    QImage image(QSize(1280, 720) * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without the fill, two equal drawings could differ
    // wherever nothing is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // The context is given the same scale as the painter, so the two have to be changed together.
    RenderContext context(scale);
    context.drawChild(painter, root);
    return image;
}

}  // namespace

// Marks a row that cuts nothing. Zero, positive and negative cuts all have a meaning of their own,
// so the mark is a value no row uses as a length.
constexpr int kWhole = 0x7fffffff;

// The header's numbers (magic, version, pieces of art, the tree's size and its deflated size),
// then the art table (8 bytes a piece), the deflated tree and the art.
enum class Damage { None, Magic, DeflatedTree, TreeSize, RootKind };
// Lets the enum travel in a QVariant, through which test columns are stored and fetched.
Q_DECLARE_METATYPE(Damage)
constexpr int kHeaderBytes = 20;

void damaged(QByteArray& scene, Damage damage) {
    auto field = [&scene](int i) { return qFromLittleEndian<quint32>(scene.constData() + 4 * i); };
    // With three pieces of art the table takes 24 bytes, and the tree starts at 20 + 24 = 44.
    const int treeStart = kHeaderBytes + 8 * int(field(2));
    switch (damage) {
        case Damage::None:
            return;
        case Damage::Magic:
            scene[0] = char(scene[0] ^ 0x5a);
            return;
        case Damage::DeflatedTree:
            // The middle of the deflated tree is hit, leaving the header and the art as they were.
            // XOR with a value other than zero is sure to change the byte.
            scene[treeStart + int(field(4)) / 2] ^= char(0x5a);
            return;
        case Damage::TreeSize:
            // Byte 12 is field 3, the size of the inflated tree, set here to the largest value it
            // can hold.
            qToLittleEndian<quint32>(0xffffffffu, scene.data() + 12);
            return;
        case Damage::RootKind: {
            // Deflated again after the root's kind, its first byte, is changed.
            QByteArray tree(qsizetype(field(3)), Qt::Uninitialized);
            uLongf size = uLongf(tree.size());
            QCOMPARE(
                uncompress(reinterpret_cast<Bytef*>(tree.data()), &size,
                           reinterpret_cast<const Bytef*>(scene.constData() + treeStart), field(4)),
                Z_OK);
            // Changing the inflated tree and deflating it anew keeps the stream and its checksum
            // valid, so the kind is the only thing left to object to.
            tree[0] = char(tree[0] ^ 0x5a);
            QByteArray stored(qsizetype(compressBound(uLong(tree.size()))), Qt::Uninitialized);
            uLongf storedSize = uLongf(stored.size());
            QCOMPARE(compress(reinterpret_cast<Bytef*>(stored.data()), &storedSize,
                              reinterpret_cast<const Bytef*>(tree.constData()), uLong(tree.size())),
                     Z_OK);
            stored.truncate(qsizetype(storedSize));
            // The art is copied out before the truncation, and its start is worked out from the
            // old deflated size, which the write to byte 16 then replaces. Field 3 stays, as the
            // tree keeps its length.
            const QByteArray art = scene.mid(treeStart + int(field(4)));
            scene.truncate(treeStart);
            qToLittleEndian<quint32>(quint32(stored.size()), scene.data() + 16);
            scene += stored + art;
            return;
        }
    }
}

// The scenes the build compiles from the layouts, against the layouts read as SVG.
class SceneTest : public QObject {
    Q_OBJECT

private slots:
    void everyShippedSceneIsItsSvgCompiled_data() {
        QTest::addColumn<QString>("file");
        const QStringList files =
            QDir(QStringLiteral(LAYOUTS_DIR)).entryList({QStringLiteral("*.svg")});
        // An empty list, as from a wrong folder, would otherwise leave the comparison without a
        // single row.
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
        // Both trees are described before shot() moves them to other frames.
        const QString read = description(svg.root());
        QCOMPARE(description(scene.root()), read);
        const QString base = QFileInfo(file).completeBaseName();
        QCOMPARE(writeScene(svg.root()),
                 contentOf(QStringLiteral(":/assets/layouts/%1.scene").arg(base)));
        const int last = svg.root().totalFrames();
        // A layout of 10 frames is drawn at 1, 5 and 10; one of a single frame is drawn at 1 three
        // times over.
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
        // Closing flushes the scene to disk before load() looks for it.
        scene.close();
        const Layout loaded = Layout::load(svg);
        QCOMPARE(loaded.file(), QStringLiteral("tree.svg"));
        QCOMPARE(description(loaded.root()), description(frames.root()));
        // The two layouts must print differently, or the match above would hold even if the SVG
        // had been read.
        QVERIFY(description(Layout::loadSvg(svg).root()) != description(frames.root()));
    }

    void aHeldFrameIsWrittenOnceAndReadBackHeld() {
        const Layout svg = Layout::loadSvg(QStringLiteral(TEST_DATA_DIR "/held-frames.svg"));
        const QByteArray bytes = writeScene(svg.root());
        const std::unique_ptr<Clip> read =
            readScene(QStringLiteral("held-frames.svg"), bytes, false);
        QCOMPARE(description(*read), description(svg.root()));
        // Both frames stand in one role line only if they share one group; a group written twice
        // would give two lines.
        QVERIFY(description(*read).contains(QStringLiteral("frame 5 stop, frame 6 stop")));
    }

    void aDamagedSceneIsRefusedByName_data() {
        // The number of bytes to keep; a negative one counts from the end, so -1 keeps all but the
        // last byte.
        QTest::addColumn<int>("cut");
        QTest::addColumn<Damage>("damage");
        QTest::newRow("empty") << 0 << Damage::None;
        QTest::newRow("only the header") << 20 << Damage::None;
        QTest::newRow("cut in its tree") << 200 << Damage::None;
        QTest::newRow("cut in its art") << -100 << Damage::None;
        QTest::newRow("short of its last byte") << -1 << Damage::None;
        QTest::newRow("another magic number") << kWhole << Damage::Magic;
        QTest::newRow("a byte of its deflated tree") << kWhole << Damage::DeflatedTree;
        QTest::newRow("a tree larger than any") << kWhole << Damage::TreeSize;
        QTest::newRow("a kind of object there is none of") << kWhole << Damage::RootKind;
    }
    void aDamagedSceneIsRefusedByName() {
        QFETCH(int, cut);
        QFETCH(Damage, damage);
        QByteArray bytes =
            writeScene(Layout::loadSvg(QStringLiteral(TEST_DATA_DIR "/tree.svg")).root());
        if (cut != kWhole) bytes.truncate(cut < 0 ? bytes.size() + cut : cut);
        damaged(bytes, damage);
        try {
            readScene(QStringLiteral("tree.svg"), bytes, false);
            // Reached only if readScene() returns without throwing. An exception of another type
            // is not caught here and fails the test too.
            QFAIL("a damaged scene was read");
        } catch (const LayoutError& error) {
            // Only the start of the message is fixed: the name passed to readScene() and the
            // prefix. The reason after it may be reworded freely.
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
        // Also false if the compiler could not be started, so a wrong path fails here and not at
        // the exit code.
        QVERIFY(compiler.waitForFinished());
        QCOMPARE(compiler.exitCode(), 1);
        QVERIFY2(compiler.readAllStandardError().contains(
                     "rotated_button.svg: id \"btn_turned\": transform"),
                 "no message naming the file and the element");
        // A refused layout must leave no output behind, which a build could take for a finished
        // scene.
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(SceneTest)
#include "tst_scene.moc"
