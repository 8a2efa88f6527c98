// Figures of the real window under the X server, read from outside: taps sent with XTest and
// timed to the first changed pixels the server holds, beside a minimal Qt window's click in
// the same run.
#include <QProcess>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "Figures.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "Report.h"
#include "Samples.h"

namespace {

const QSize kWindow(Stage::kDesignWidth, Stage::kDesignHeight);  // the window's first size

// A click on `path` of the harness's current screen, written for the tap tool; the harness
// takes the same tap (as Harness::tap does), so its next screen is the one the real window
// shows next.
QString click(BenchApp& app, const QString& path, const char* command) {
    app.harness().frames(1);
    const auto point = app.stage().tapPoint(app.harness().object(path));
    if (!point) qFatal("%s cannot be tapped", qPrintable(path));
    app.stage().press(*point);
    app.stage().release(*point);
    const QPoint at = Stage::toOutput(*point, kWindow).toPoint();
    return QStringLiteral("%1 %2 %3\n").arg(QLatin1String(command)).arg(at.x()).arg(at.y());
}

struct Script {
    QString text;
    QStringList kinds;        // of each measuring line, in order
    QList<double> durations;  // of each counting of frames, in seconds
};

// From the title to picture 1, then rounds of a pencil, a swatch and a region tap, each
// changing what the screen shows, each timed from a screen at rest.
Script appScript(int rounds) {
    BenchApp app;
    Script s;
    s.text = "window Colorbook\nrest 700\n";
    s.text += click(app, QStringLiteral("btn_mulai"), "tap");
    app.harness().seconds(6);
    if (app.harness().label() != "pilih1") qFatal("the start button did not lead to pilih1");
    s.text += "rest 700\n" + click(app, QStringLiteral("btnkepc_1"), "tap");
    app.harness().seconds(4);
    if (app.harness().label() != "pc_1") qFatal("the first card did not open picture 1");
    s.text += "rest 700\n";
    const auto& entry = PictureCatalogue::entry(1);
    for (int i = 0; i < rounds; ++i) {
        // Each pencil in turn, one of its shades, and each region in turn.
        const int pencil = i % Palette::kPencils;
        const int shade = 1 + pencil * Palette::kShadesPerPencil + (i / 2) % 8;
        s.text +=
            click(app, "pensil" + Palette::colourNames()[size_t(pencil)], "measure") + "rest 400\n";
        s.text += click(app, Palette::swatchName(shade), "measure") + "rest 400\n";
        s.text += click(app, QStringLiteral("a%1").arg(1 + i % entry.regionCount), "measure") +
                  "rest 400\n";
        s.kinds << "pencil"
                << "swatch"
                << "region";
    }
    return s;
}

// From the start: the intro and the loading interlude after the title, each counted from its
// second picture on (its first is the screen it follows, or the first screen held while the
// app is built, which the start-up figures time).
Script animationScript() {
    BenchApp app;
    Script s;
    s.text = "window Colorbook\nchange\nchange\nframes 1400\nrest 700\n";
    s.kinds << "intro";
    s.durations << 1.4;
    s.text += click(app, QStringLiteral("btn_mulai"), "tap") + "change\nchange\nframes 2000\n";
    s.kinds << "loading1";
    s.durations << 2.0;
    return s;
}

// Runs `binary` on the X server with the tap tool reading `script`; the tool's numbers.
QList<double> drive(const ProcessTools& tools, const char* binary, const QString& script) {
    QTemporaryDir data;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_DATA_HOME", data.path());
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QString::fromLocal8Bit(binary), {});
    if (!program.waitForStarted()) qFatal("%s did not start", binary);
    QProcess tool;
    tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    tool.start(QString::fromLocal8Bit(tools.xTaps), {});
    tool.write(script.toLatin1());
    tool.closeWriteChannel();
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
        qFatal("the tap tool failed on %s: %s", binary, tool.readAllStandardError().constData());
    program.kill();
    program.waitForFinished();
    QList<double> values;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
        for (const QByteArray& number : line.split(' '))
            if (!number.trimmed().isEmpty()) values << number.toDouble();
    return values;
}

}  // namespace

void realWindowTapFigures(Report& report, const ProcessTools& tools) {
    if (!tools.xvfbAvailable || !tools.xTaps) {
        std::printf("  (taps in the real window skipped: no X server or no tap tool)\n");
        return;
    }
    constexpr int kRounds = 12;
    const Script app = appScript(kRounds);
    QString minimalScript = "window minimal click\nrest 300\n";
    for (int i = 0; i < kRounds; ++i) minimalScript += "measure 640 360\nrest 200\n";
    Samples minimal;
    QHash<QString, Samples> taps;
    // Twice each, interleaved, so both see the same machine.
    for (int run = 0; run < 2; ++run) {
        for (double ms : drive(tools, tools.minimalClick, minimalScript)) minimal.add(ms);
        const QList<double> values = drive(tools, tools.appBinary, app.text);
        if (values.size() != app.kinds.size()) qFatal("the tap tool measured too few taps");
        for (qsizetype i = 0; i < values.size(); ++i) taps[app.kinds[i]].add(values[i]);
    }
    report.add({"tap to pixels in the real window, minimal Qt window, Xvfb",
                "ms",
                minimal.median(),
                minimal.median(),
                {},
                QStringLiteral("median of %1 clicks, XTest press to changed pixels; the "
                               "reference")
                    .arg(minimal.count())});
    for (const char* kind : {"region", "pencil", "swatch"}) {
        const Samples& s = taps[kind];
        report.add({QStringLiteral("tap to pixels in the real window, %1, Xvfb").arg(kind), "ms",
                    s.median(), s.median(), 2 * minimal.median(),
                    QStringLiteral("median of %1 taps on pc_1 at 1280x720 (p99 %2 ms), XTest "
                                   "press to changed pixels; budget 2x the minimal window")
                        .arg(s.count())
                        .arg(s.p99(), 0, 'f', 1)});
    }
}

void realWindowFrameFigures(Report& report, const ProcessTools& tools) {
    if (!tools.xvfbAvailable || !tools.xTaps) {
        std::printf("  (frames in the real window skipped: no X server or no tap tool)\n");
        return;
    }
    const Script script = animationScript();
    constexpr int kRuns = 3;
    QHash<QString, Samples> missed, longest, cpu;
    for (int run = 0; run < kRuns; ++run) {
        const QList<double> values = drive(tools, tools.appBinary, script.text);
        if (values.size() != 3 * script.kinds.size()) qFatal("the tap tool counted too little");
        for (qsizetype i = 0; i < script.kinds.size(); ++i) {
            missed[script.kinds[i]].add(
                std::max(0.0, Stage::kTicksPerSecond - values[3 * i] / script.durations[i]));
            longest[script.kinds[i]].add(values[3 * i + 1]);
            cpu[script.kinds[i]].add(values[3 * i + 2]);
        }
    }
    for (const QString& kind : script.kinds) {
        report.add({"frames missed in the real window, " + kind + ", Xvfb", "frames/s",
                    missed[kind].median(), missed[kind].median(), 3.0,
                    QStringLiteral("of the display's 60 a second, polled from the X server; "
                                   "median of %1 runs; the longest a picture stayed %2 ms")
                        .arg(kRuns)
                        .arg(longest[kind].median(), 0, 'f', 1)});
        report.add({"CPU in the real window, " + kind + ", Xvfb",
                    "%",
                    cpu[kind].median(),
                    {},
                    {},
                    QStringLiteral("of one core, the app's user + system time while it plays; "
                                   "median of %1 runs; for information")
                        .arg(kRuns)});
    }
}
