#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "Harness.h"
#include "Likeness.h"
#include "Palette.h"
#include "SimulatedAdNetwork.h"

// The program itself in a real X window (run by x11_test.sh on an X server of its own), driven
// by real clicks from xdotool and read back from the server: an upright window turns the
// picture to fill it and taps follow; an unmapped window costs nothing and goes on where it
// stood; a window resized and left by the exit button opens again at that size. What each
// screen should look like comes from the same app on the tests' harness, drawn offscreen at
// the window's size.
class RealWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;  // config, data and runtime folders of the program
    QProcess app_;
    QString window_;

    static bool xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(20000) || tool.exitCode() != 0) return false;
        if (out) *out = tool.readAllStandardOutput().trimmed();
        return true;
    }

    void launch() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home_->filePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QString::fromLatin1(folder), path);
        }
        app_.setProcessEnvironment(environment);
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app_.start(QStringLiteral(COLORBOOK_BINARY), {});
        QVERIFY(app_.waitForStarted());
        QByteArray found;
        QVERIFY(xdotool(
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--pid"), QString::number(app_.processId())},
            &found));
        window_ = QString::fromLatin1(found.split('\n').value(0));
    }

    QImage grab() const {
        return QGuiApplication::primaryScreen()->grabWindow(window_.toULong()).toImage();
    }

    // Waits until the window shows what `expected` shows; if it never does, both pictures go
    // to the temporary folder for a look.
    bool showsSoon(const QImage& expected, double least = 0.97) const {
        QElapsedTimer waited;
        waited.start();
        double seen = 0;
        QImage picture;
        while (waited.elapsed() < 15000) {
            picture = grab();
            seen = likeness(picture, expected);
            if (seen > least) return true;
            QTest::qWait(50);
        }
        const QString stem = QDir::temp().filePath(QStringLiteral("colorbook-real-window-"));
        picture.save(stem + QStringLiteral("seen.png"));
        expected.save(stem + QStringLiteral("expected.png"));
        qWarning("the window looked %.2f like what was expected: %sseen.png, %sexpected.png", seen,
                 qPrintable(stem), qPrintable(stem));
        return false;
    }

    // Clicks where a tap on the named object lands in a window of `size`, as the harness
    // finds it.
    void click(Harness& h, const QString& name, QSize size) {
        const auto point = h.stage().tapPoint(h.object(name));
        QVERIFY2(point, qPrintable(name));
        const QPoint at = Stage::toOutput(*point, size).toPoint();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
                         QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                         QStringLiteral("1")}));
    }

    void writeWindowSettings(const QByteArray& text) {
        const QString folder = home_->filePath(QStringLiteral("XDG_CONFIG_HOME/Colorbook"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/window.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // User and system time of every thread of the program, in seconds.
    double cpuSeconds() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(app_.processId()));
        if (!stat.open(QIODevice::ReadOnly)) return -1;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }

    // How often the program's threads have been woken, all of them together.
    int wakeUps() const {
        int sum = 0;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(app_.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks + '/' + task + QStringLiteral("/status"));
            if (!status.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& row : status.readAll().split('\n'))
                if (row.startsWith("voluntary_ctxt_switches:"))
                    sum += row.mid(row.indexOf(':') + 1).trimmed().toInt();
        }
        return sum;
    }

private slots:
    void init() { home_ = std::make_unique<QTemporaryDir>(); }
    void cleanup() {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished();
        }
    }

    void anUprightWindowIsFilledAndATapOnTheTurnedPictureTintsARegion() {
        const QSize size(720, 1280);
        writeWindowSettings("size=720x1280\nfullscreen=0\n");
        launch();
        Harness h;
        SimulatedAdNetwork network(h.clock);
        h.launch(&network);
        h.toTitle();
        h.seconds(4);  // the start button has settled
        QVERIFY(showsSoon(drawn(h, size)));
        // The turned picture reaches both ends of the long side: no backdrop above or below.
        const QImage title = grab();
        QCOMPARE(title.size(), size);
        for (int y : {1, size.height() - 2})
            QCOMPARE_NE(title.pixelColor(size.width() / 2, y), Stage::kBackdrop);

        click(h, QStringLiteral("btn_mulai"), size);
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
        h.seconds(4);
        QVERIFY(showsSoon(drawn(h, size), 0.95));
        click(h, QStringLiteral("btnkepc_1"), size);
        QVERIFY(h.tap(QStringLiteral("btnkepc_1")));
        h.seconds(1);
        QVERIFY(showsSoon(drawn(h, size)));

        // Shade 9, the yellow pencil's first, then region a1.
        const int shade = 9;
        for (const QString& name : {Palette::pencilName(shade), Palette::swatchName(shade)}) {
            click(h, name, size);
            QVERIFY(h.tap(name));
            QVERIFY(showsSoon(drawn(h, size)));
        }
        // A point of a1 that the tap tints (not its printed number), as the harness shows.
        const QImage untinted = drawn(h, size);
        click(h, QStringLiteral("a1"), size);
        QVERIFY(h.tap(QStringLiteral("a1")));
        const QImage tinted = drawn(h, size);
        const QPoint tap =
            Stage::toOutput(*h.stage().tapPoint(h.object(QStringLiteral("a1"))), size).toPoint();
        std::optional<QPoint> region;
        for (int r = 0; r < 40 && !region; ++r)
            for (int dx = -r; dx <= r && !region; ++dx)
                for (int dy = -r; dy <= r && !region; ++dy)
                    if (untinted.pixelColor(tap + QPoint(dx, dy)) !=
                        tinted.pixelColor(tap + QPoint(dx, dy)))
                        region = tap + QPoint(dx, dy);
        QVERIFY(region);
        QTRY_COMPARE_WITH_TIMEOUT(grab().pixelColor(*region), tinted.pixelColor(*region), 5000);
        QCOMPARE_NE(tinted.pixelColor(*region), untinted.pixelColor(*region));
    }

    void unmappedDuringTheIntroItStandsStillThenTheIntroGoesOn() {
        const QSize size(1280, 720);
        launch();
        // Once the intro is on the screen and the app under it has been built.
        QTRY_VERIFY_WITH_TIMEOUT(grab().pixelColor(640, 360) != Stage::kBackdrop, 5000);
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), window_}));
        // What was read while the intro began is built first (the screens after the title).
        QTest::qWait(1500);
        const double cpuBefore = cpuSeconds();
        const int wakeUpsBefore = wakeUps();
        QTest::qWait(3000);
        const double cpu = cpuSeconds() - cpuBefore;
        const int wakeUps = this->wakeUps() - wakeUpsBefore;
        qInfo("unmapped for 3 s: %.2f s of CPU, %d wake-ups", cpu, wakeUps);
        QVERIFY2(cpu <= 0.05, qPrintable(QString::number(cpu)));
        QVERIFY2(wakeUps <= 15, qPrintable(QString::number(wakeUps)));

        QVERIFY(xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), window_}));
        Harness h;
        SimulatedAdNetwork network(h.clock);
        h.launch(&network);
        h.toTitle();
        h.seconds(4);
        const QImage title = drawn(h, size);
        // The intro where it stood, not the title it would have reached long ago...
        QTRY_VERIFY_WITH_TIMEOUT(grab().size() == size, 5000);
        const double shown = likeness(grab(), title);
        QVERIFY2(shown < 0.9, qPrintable(QString::number(shown)));
        // ...then the title, once the rest of the intro has played.
        QVERIFY(showsSoon(title));
    }

    // Left by the exit button a moment after the resize, before the settings would be
    // written on their own.
    void resizedAndLeftByItsExitButtonItOpensAgainAtThatSize() {
        launch();
        Harness h;
        h.launch();
        h.toTitle();
        h.seconds(4);
        QVERIFY(showsSoon(drawn(h, QSize(1280, 720))));
        const QSize size(960, 540);
        QVERIFY(xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window_,
                         QStringLiteral("960"), QStringLiteral("540")}));
        QVERIFY(showsSoon(drawn(h, size)));
        click(h, QStringLiteral("btn_keluar1"), size);
        QVERIFY(app_.waitForFinished(10000));
        QCOMPARE(app_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app_.exitCode(), 0);

        launch();
        QByteArray geometry;
        QVERIFY(xdotool({QStringLiteral("getwindowgeometry"), window_}, &geometry));
        QVERIFY2(geometry.contains("Geometry: 960x540"), geometry.constData());
    }
};

QTEST_MAIN(RealWindowTest)
#include "tst_real_window.moc"
