#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "Harness.h"
#include "Likeness.h"
#include "SimulatedAdNetwork.h"

// The program on a Wayland desktop (run by wayland_test.sh under a headless sway of its own):
// a native Wayland window whose app id names its desktop entry, with no title bar drawn over
// the picture, the title screen filling the 1280x720 output from its top row to its bottom,
// and a real click on its start button opening the first selection screen.
class WaylandWindowTest : public QObject {
    Q_OBJECT

    QProcess app_;
    const QString home_ = qEnvironmentVariable("COLORBOOK_TEST_HOME");

    // Runs a program as the compositor's user, with the session's environment.
    static void startAsTheUser(QProcess& process, const QString& program,
                               const QStringList& arguments) {
        QStringList command = qEnvironmentVariable("COLORBOOK_TEST_RUN_AS")
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        command << program << arguments;
        process.start(command.takeFirst(), command);
    }

    // What it printed; nothing if it failed.
    static std::optional<QByteArray> runAsTheUser(const QString& program,
                                                  const QStringList& arguments) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startAsTheUser(tool, program, arguments);
        if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit ||
            tool.exitCode() != 0)
            return std::nullopt;
        return tool.readAllStandardOutput();
    }

    // The share of pixels like `expected` once the output shows it, or after `ms`.
    double shows(const QImage& expected, int ms) const {
        QElapsedTimer waited;
        waited.start();
        double seen = 0;
        while (waited.elapsed() < ms && (seen = likeness(screenshot(), expected)) <= 0.97)
            QTest::qWait(200);
        return seen;
    }

    QImage screenshot() const {
        const QString file = home_ + QStringLiteral("/output.png");
        QFile::remove(file);
        runAsTheUser(QStringLiteral("grim"), {file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    // One run of the program for both checks, the click on the title the first shows.
    void cleanupTestCase() {
        if (app_.state() == QProcess::NotRunning) return;
        app_.kill();
        app_.waitForFinished();
    }

    void theTitleFillsTheOutputWithNoTitleBarOverIt() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("HOME"), home_);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/data"));
        app_.setProcessEnvironment(environment);
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startAsTheUser(app_, qEnvironmentVariable("COLORBOOK_TEST_PROGRAM"), {});
        QVERIFY(app_.waitForStarted());

        Harness h;
        h.launch();
        h.toTitle();
        h.seconds(4);  // the start button has settled
        const QImage title = drawn(h, QSize(1280, 720));
        // A title bar would cover the top rows, or push the bottom ones off the output.
        const QImage top = title.copy(0, 0, 1280, 40), bottom = title.copy(0, 680, 1280, 40);
        QElapsedTimer waited;
        waited.start();
        QImage seen;
        while (waited.elapsed() < 20000) {
            seen = screenshot();
            if (likeness(seen, title) > 0.97 && likeness(seen.copy(0, 0, 1280, 40), top) > 0.97 &&
                likeness(seen.copy(0, 680, 1280, 40), bottom) > 0.97)
                break;
            QTest::qWait(200);
        }
        QCOMPARE(seen.size(), QSize(1280, 720));
        if (likeness(seen, title) <= 0.97) {
            seen.save(QDir::temp().filePath(QStringLiteral("colorbook-wayland-seen.png")));
            title.save(QDir::temp().filePath(QStringLiteral("colorbook-wayland-expected.png")));
        }
        QVERIFY2(likeness(seen, title) > 0.97, "the output does not show the title screen");
        QVERIFY2(likeness(seen.copy(0, 0, 1280, 40), top) > 0.97, "something covers the top");
        QVERIFY2(likeness(seen.copy(0, 680, 1280, 40), bottom) > 0.97, "the bottom is cut off");

        // A Wayland window of its own (no X11 through Xwayland), named as its desktop entry.
        const QByteArray tree = runAsTheUser(QStringLiteral("swaymsg"),
                                             {QStringLiteral("-t"), QStringLiteral("get_tree")})
                                    .value_or(QByteArray());
        const QRegularExpressionMatch id =
            QRegularExpression(QStringLiteral("\"app_id\": \"([^\"]*)\"")).match(tree);
        QVERIFY2(id.hasMatch(), tree.constData());
        QCOMPARE(id.captured(1), QStringLiteral("colorbook"));
        QVERIFY(QFile::exists(QStringLiteral(PACKAGING_DIR "/") + id.captured(1) +
                              QStringLiteral(".desktop")));
        QVERIFY(tree.contains("\"shell\": \"xdg_shell\""));
    }

    void aClickOnTheStartButtonOpensTheFirstSelectionScreen() {
#ifndef CLICK_TOOL
        QSKIP("built without Wayland's headers (libwayland-dev; ./test installs it)");
#else
        QVERIFY(app_.state() == QProcess::Running);
        Harness h;
        SimulatedAdNetwork network(h.clock);
        h.launch(&network);
        h.toTitle();
        h.seconds(4);  // as on the output: the start button has settled
        const QPoint start = h.stage().tapPoint(h.object(QStringLiteral("btn_mulai")))->toPoint();
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
        h.seconds(4);
        const QImage selection = drawn(h, QSize(1280, 720));
        QVERIFY(runAsTheUser(QStringLiteral(CLICK_TOOL),
                             {QString::number(start.x()), QString::number(start.y()),
                              QStringLiteral("1280"), QStringLiteral("720")}));
        const double seen = shows(selection, 20000);
        if (seen <= 0.97) {
            screenshot().save(QDir::temp().filePath(QStringLiteral("colorbook-wayland-seen.png")));
            selection.save(QDir::temp().filePath(QStringLiteral("colorbook-wayland-expected.png")));
        }
        QVERIFY2(seen > 0.97, qPrintable(QString::number(seen)));
#endif
    }
};

QTEST_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"
