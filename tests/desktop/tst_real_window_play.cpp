#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "Harness.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "WhereHint.h"

// The app in a real window under Xvfb, clicked with xdotool as a child taps and read back with
// xwd: the hint after a swatch tap changes the shade's regions alone and then leaves the page as
// it was; next acts when tapped right after OK, once or hammered. The taps' points come from the
// same app walked offscreen beside it (its hit test, its objects' places).
class RealWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QProcess xvfb_;
    QProcess app_;
    QString display_;
    QString window_;
    QSize size_;
    Harness mirror_;  // the same walk offscreen, for where each object stands

    // A sanitized build on a busy machine takes a while to open its window.
    static constexpr int kLongestToolMs = 90000;

    static bool run(const QString& program, const QStringList& arguments, QByteArray* out = nullptr,
                    const QProcessEnvironment& environment = {}) {
        QProcess tool;
        if (!environment.isEmpty()) tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(kLongestToolMs) || tool.exitCode() != 0) return false;
        if (out) *out = tool.readAllStandardOutput();
        return true;
    }
    QProcessEnvironment onDisplay() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        return environment;
    }
    bool xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
        return run(QStringLiteral("xdotool"), arguments, out, onDisplay());
    }

    // A window pixel near where the stage would tap `object` whose neighbours two pixels away
    // each way reach it too: a pointer lands on whole pixels, and an edge is no place for it.
    std::optional<QPoint> pixelOn(const DisplayObject& object) {
        const auto point = mirror_.stage().tapPoint(object);
        if (!point) return std::nullopt;
        const QPoint centre = Stage::toOutput(*point, size_).toPoint();
        const auto reaches = [&](QPoint p) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (mirror_.stage().hitTest(Stage::toDesign(p + QPoint(dx, dy), size_)) !=
                        &object)
                        return false;
            return true;
        };
        for (int r = 0; r <= 40; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) == r &&
                        reaches(centre + QPoint(dx, dy)))
                        return centre + QPoint(dx, dy);
        return std::nullopt;
    }

    // A click where a tap reaches `name` on the mirror's screen, and the same tap there.
    void click(const QString& name) {
        const auto pixel = pixelOn(mirror_.object(name));
        QVERIFY2(pixel, qPrintable(name));
        const QPoint at = *pixel;
        const QPointF point = Stage::toDesign(at, size_);
        QVERIFY(xdotool({"mousemove", "--window", window_, QString::number(at.x()),
                         QString::number(at.y()), "click", "1"}));
        mirror_.stage().press(point);
        mirror_.stage().release(point);
    }
    // Real time passes for the window; the mirror's clock follows.
    void wait(double seconds) {
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
        mirror_.seconds(seconds);
    }
    // The window's picture, read from the X server.
    QImage grab() {
        QByteArray dump;
        if (!run(QStringLiteral("xwd"), {"-id", window_, "-silent"}, &dump, onDisplay())) return {};
        const auto field = [&](int i) { return qFromBigEndian<quint32>(dump.constData() + 4 * i); };
        const quint32 header = field(0), width = field(4), height = field(5), order = field(7),
                      bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
        const qsizetype pixels = qsizetype(header) + 12 * qsizetype(colours);
        if (bitsPerPixel != 32 || dump.size() < pixels + qsizetype(bytesPerLine) * height)
            return {};
        QImage image(int(width), int(height), QImage::Format_RGB32);
        for (quint32 y = 0; y < height; ++y)
            for (quint32 x = 0; x < width; ++x) {
                const char* at = dump.constData() + pixels + y * bytesPerLine + 4 * x;
                const quint32 p =
                    order ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
                image.setPixel(int(x), int(y), p | 0xff000000u);
            }
        return image;
    }
    QRect boxOf(const QString& name) {
        DisplayObject& object = mirror_.object(name);
        const QRectF design = object.globalTransform().mapRect(object.contentBounds());
        return QRectF(Stage::toOutput(design.topLeft(), size_),
                      Stage::toOutput(design.bottomRight(), size_))
            .toAlignedRect();
    }
    void colourByKey(int picture) {
        const auto& entry = PictureCatalogue::entry(picture);
        for (int region = 1; region <= entry.regionCount; ++region) {
            const int shade = entry.expectedShade(region);
            click(Palette::pencilName(shade));
            wait(0.15);
            click(QStringLiteral("sw/") + Palette::swatchName(shade));
            wait(0.15);
            click(QStringLiteral("a%1").arg(region));
            wait(0.15);
        }
    }
    QByteArray progress(int slot) {
        QFile file(QDir(home_.path()).filePath(QStringLiteral("data/Colorbook/p%1.txt").arg(slot)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
        int number = 1500;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) ++number;
        display_ = QStringLiteral(":%1").arg(number);
        xvfb_.start(QStringLiteral("Xvfb"),
                    {display_, "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
             ++i)
            QThread::msleep(50);
        QProcessEnvironment environment = onDisplay();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        app_.setProcessEnvironment(environment);
        app_.start(QStringLiteral(COLORBOOK_BINARY), {});
        QVERIFY(app_.waitForStarted());
        QByteArray found;
        QVERIFY(xdotool(
            {"search", "--sync", "--onlyvisible", "--pid", QString::number(app_.processId())},
            &found));
        window_ = QString::fromLatin1(found.split('\n').value(0).trimmed());
        QByteArray geometry;
        QVERIFY(xdotool({"getwindowgeometry", "--shell", window_}, &geometry));
        for (const QByteArray& line : geometry.split('\n')) {
            if (line.startsWith("WIDTH=")) size_.setWidth(line.mid(6).toInt());
            if (line.startsWith("HEIGHT=")) size_.setHeight(line.mid(7).toInt());
        }
        QVERIFY(!size_.isEmpty());
        mirror_.launch();
        mirror_.toTitle();
        wait(4);  // the intro, and the title's start button settles
        // A slow machine (or a sanitized build) takes longer: the title is on show and at rest
        // once two pictures half a second apart are the same.
        QImage last = grab();
        for (int i = 0; i < 60; ++i) {
            QThread::msleep(500);
            const QImage now = grab();
            if (!now.isNull() && now == last) break;
            last = now;
        }
    }
    void cleanupTestCase() {
        app_.kill();
        app_.waitForFinished();
        xvfb_.kill();
        xvfb_.waitForFinished();
    }

    void aSwatchTapShowsItsRegionsForAMomentAndLeavesThePageAsItWas() {
        click("btn_mulai");
        wait(1.5);
        click("btnkepc_2");
        wait(1.0);
        click("pensilungu");
        wait(0.5);
        const QImage before = grab();
        QVERIFY(!before.isNull());
        click("sw/ungu5");  // shade 37: regions a1, a2 and a6 of picture 2
        QThread::msleep(1000);
        const QImage second = grab();
        QThread::msleep(1000);
        const QImage twoSeconds = grab();
        QThread::msleep(2000);
        const QImage fourSeconds = grab();
        mirror_.seconds(4);
        // The picture's sheet: the palette beside it shows the chosen number.
        const QRect sheet = QRectF(Stage::toOutput(QPointF(20, 70), size_),
                                   Stage::toOutput(QPointF(860, 710), size_))
                                .toAlignedRect();
        QRegion hinted;
        for (const char* region : {"a1", "a2", "a6"}) hinted += boxOf(QString::fromLatin1(region));
        for (const auto& [name, during] : {std::pair{"1 s", second}, {"2 s", twoSeconds}}) {
            int elsewhere = 0;
            QHash<QString, int> inRegion;
            for (int y = sheet.top(); y <= sheet.bottom(); ++y)
                for (int x = sheet.left(); x <= sheet.right(); ++x) {
                    if (before.pixel(x, y) == during.pixel(x, y)) continue;
                    if (!hinted.contains(QPoint(x, y))) ++elsewhere;
                    for (const char* region : {"a1", "a2", "a6"})
                        if (boxOf(QString::fromLatin1(region)).contains(x, y)) ++inRegion[region];
                }
            QVERIFY2(elsewhere == 0, qPrintable(QStringLiteral("%1: %2 pixels elsewhere")
                                                    .arg(QLatin1String(name))
                                                    .arg(elsewhere)));
            for (const char* region : {"a1", "a2", "a6"})
                QVERIFY2(inRegion.value(region) > 300,
                         qPrintable(QStringLiteral("%1: %2 changed %3 pixels")
                                        .arg(QLatin1String(name), QLatin1String(region))
                                        .arg(inRegion.value(region))));
        }
        QCOMPARE(fourSeconds.copy(sheet), before.copy(sheet));
    }

    void nextTappedRightAfterOkSavesThePicture() {
        colourByKey(2);
        wait(0.5);
        click("btnok_2");
        wait(0.3);
        click("btnnexthc_2");
        wait(1.0);
        QCOMPARE(progress(2), QByteArray("1"));
        // An interstitial may be up: its close button, or the sun's corner of screen 1.
        wait(3.0);
        QVERIFY(xdotool({"mousemove", "--window", window_,
                         QString::number(Stage::toOutput(QPointF(1198, 62), size_).x()),
                         QString::number(Stage::toOutput(QPointF(1198, 62), size_).y()), "click",
                         "1"}));
        wait(3.0);
    }

    void nextHammeredRightAfterOkSavesThePicture() {
        QCOMPARE(mirror_.label(), QStringLiteral("pilih1"));
        click("btnkepc_6");
        wait(1.0);
        colourByKey(6);
        wait(0.5);
        click("btnok_6");
        for (int tap = 0; tap < 6; ++tap) {
            wait(0.45);
            if (mirror_.label() == QStringLiteral("hc_6"))
                click("btnnexthc_6");
            else
                QVERIFY(xdotool({"click", "1"}));  // the same spot again
        }
        wait(1.0);
        QCOMPARE(progress(6), QByteArray("1"));
    }
};

QTEST_MAIN(RealWindowTest)
#include "tst_real_window_play.moc"
