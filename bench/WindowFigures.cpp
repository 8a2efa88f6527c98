// Figures of the real window under the X server, read from outside: taps sent with XTest and
// timed to the first changed pixels the server holds, beside a minimal Qt window's click in
// the same run.
#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "AppFrames.h"
#include "BenchApp.h"
#include "Figures.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "ProgressStore.h"
#include "Report.h"
#include "Samples.h"

namespace {

const QSize kWindow(Stage::kDesignWidth, Stage::kDesignHeight);  // the window's first size

// Run in the tap tool as it starts. The tool spins while it reads the window back: on the core
// the measured program is pinned to it would take about half of that core from it, and more
// from a program with more to do on a tap than the minimal window, so it runs on the others
// where there are any. The instrument is not part of the phone the one core stands for.
void offTheMeasuredCore() {
    cpu_set_t measured, others;
    CPU_ZERO(&others);
    if (sched_getaffinity(0, sizeof measured, &measured) != 0) return;
    const long cpus = std::min<long>(sysconf(_SC_NPROCESSORS_ONLN), CPU_SETSIZE);
    for (int cpu = 0; cpu < cpus; ++cpu)
        if (!CPU_ISSET(cpu, &measured)) CPU_SET(cpu, &others);
    if (CPU_COUNT(&others) > 0) sched_setaffinity(0, sizeof others, &others);
}

// Where a tap reaches `path` on the harness's current screen, a frame after the last step.
QPointF tapPointOf(BenchApp& app, const QString& path) {
    app.harness().frames(1);
    const auto point = app.stage().tapPoint(app.harness().object(path));
    if (!point) qFatal("%s cannot be tapped", qPrintable(path));
    return *point;
}

// A line for the tap tool at that point of the window.
QString command(const char* name, QPointF point) {
    const QPoint at = Stage::toOutput(point, kWindow).toPoint();
    return QStringLiteral("%1 %2 %3\n").arg(QLatin1String(name)).arg(at.x()).arg(at.y());
}

// A click on `path` of the harness's current screen, written for the tap tool; the harness
// takes the same tap (as Harness::tap does), so its next screen is the one the real window
// shows next.
QString click(BenchApp& app, const QString& path, const char* name) {
    const QPointF point = tapPointOf(app, path);
    app.stage().press(point);
    app.stage().release(point);
    return command(name, point);
}

// A stretch of an animation whose pictures the tap tool counts, and what the window should
// show meanwhile.
struct Counting {
    QString kind;
    double seconds = 0;
    int pictures = 0;      // different pictures the animation draws in that time
    double longestMs = 0;  // the longest one of them stays
};

struct Script {
    QString text;
    QStringList kinds;  // of each measuring line, in order
    // Of each screen change, in order: whether it starts from a screen at rest, where the first
    // changed pixels are the new screen's; on one that never rests they are the next step of
    // what moves there.
    QList<bool> fromRest;
    QList<Counting> countings;
    bool screen2Unlocked = false;  // pictures 1 to 6 completed on disk before the start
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

// Counts the different pictures the harness's app shows, each rendered at the window's size as
// the window renders it: what the window should show. A held pose, or a pop-in moving less
// than a pixel as it turns, draws the same picture again: no frame is missed there, and the
// X server sees none either.
class PictureCount {
public:
    explicit PictureCount(BenchApp& app) : app_(app) {
        app.renderWhole(kWindow);
        before_ = app.image().copy();
    }

    // After a tap's press or release, drawn at once as the window draws it.
    void afterInput() {
        app_.render(kWindow);
        if (app_.image() != before_) counted();
    }

    void ticks(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * Stage::kTicksPerSecond)); ++i) {
            app_.frame(kWindow);
            ++sinceChange_;
            if (app_.image() != before_) counted();
        }
    }

    Counting result(const QString& kind, double seconds) const {
        return {kind, seconds, pictures_,
                1000.0 * std::max(longest_, sinceChange_) / Stage::kTicksPerSecond};
    }

private:
    void counted() {
        ++pictures_;
        longest_ = std::max(longest_, sinceChange_);
        sinceChange_ = 0;
        before_ = app_.image().copy();
    }

    BenchApp& app_;
    QImage before_;
    int pictures_ = 0, sinceChange_ = 0, longest_ = 0;
};

// Once the harness's screen and the window have come to rest (a pop-in takes three seconds),
// a tap that starts an animation: the tool counts the pictures from the tap on, the tap's own
// first. A finger lands anywhere between two ticks: the ticks after this tap come `phase` of a
// tick later than on the tick grid, which changes where a pop-in's turns fall between them.
void countAfterTap(Script& s, BenchApp& app, double phase, const QString& path, const QString& kind,
                   double seconds) {
    Harness& h = app.harness();
    h.seconds(3.1);
    const QPointF point = tapPointOf(app, path);
    s.text += "rest 700\n" + command("tap", point) +
              QStringLiteral("frames %1\n").arg(int(seconds * 1000));
    PictureCount count(app);
    app.stage().press(point);
    count.afterInput();
    app.stage().release(point);
    count.afterInput();
    h.clock.advance(phase / Stage::kTicksPerSecond);
    count.ticks(seconds);
    s.countings << count.result(kind, seconds);
}

// A tap once the harness's screen and the window have come to rest.
void tapAtRest(Script& s, BenchApp& app, const QString& path, double settle = 3.1,
               int restMs = 700) {
    app.harness().seconds(settle);
    s.text += QStringLiteral("rest %1\n").arg(restMs) + click(app, path, "tap");
}

// From the start, on fresh progress: the intro; selection screen 1's pop-ins after the title,
// and selection screen 2's (its six padlocks too); the first loading interlude, from picture
// 1's back button; then picture 1 coloured by taps, the move from OK to its result screen and
// the frog's dance there.
Script firstScreensScript(double phase) {
    BenchApp app(false, BenchApp::Start::AtIntro);
    Harness& h = app.harness();
    Script s;
    // From the intro's second picture: the first is the first screen, held while the app is
    // built, which the start-up figures time.
    s.text = "window Colorbook\nchange\nchange\nframes 1400\n";
    app.frame(kWindow);
    PictureCount intro(app);
    intro.ticks(1.4);
    s.countings << intro.result("intro", 1.4);
    h.seconds(2);  // the rest of the intro
    countAfterTap(s, app, phase, QStringLiteral("btn_mulai"), "pilih1", 2.0);
    countAfterTap(s, app, phase, QStringLiteral("btnnextp_1"), "pilih2", 2.0);
    tapAtRest(s, app, QStringLiteral("btnkembalip_2"));
    tapAtRest(s, app, QStringLiteral("btnkepc_1"));
    countAfterTap(s, app, phase, QStringLiteral("btnkembalipc_1"), "loading1", 2.0);
    h.throughInterlude();
    if (h.label() != "pilih1") qFatal("the interlude did not lead to pilih1");
    tapAtRest(s, app, QStringLiteral("btnkepc_1"));
    const PictureCatalogue::Entry& entry = PictureCatalogue::entry(1);
    for (int region = 1; region <= entry.regionCount; ++region) {
        const int shade = entry.expectedShade(region);
        tapAtRest(s, app, Palette::pencilName(shade), 0.5, 300);
        tapAtRest(s, app, Palette::swatchName(shade), 0.5, 300);
        tapAtRest(s, app, QStringLiteral("a%1").arg(region), 0.5, 300);
    }
    countAfterTap(s, app, phase, QStringLiteral("btnok_1"), "hc_1", 2.0);
    if (h.label() != "hc_1") qFatal("OK did not lead to hc_1: %s", qPrintable(h.label()));
    // The frog alone, once the win cue and the next button's pop-in are over.
    h.seconds(1.5);
    s.text += "wait 1500\nframes 3000\n";
    PictureCount dance(app);
    dance.ticks(3.0);
    s.countings << dance.result("the frog's dance", 3.0);
    return s;
}

// With the second selection screen open: its picture 7, whose back button leads through the
// second loading interlude.
Script secondScreensScript(double phase) {
    BenchApp app(true);
    Script s;
    s.screen2Unlocked = true;
    s.text = "window Colorbook\n";
    tapAtRest(s, app, QStringLiteral("btn_mulai"));
    tapAtRest(s, app, QStringLiteral("btnnextp_1"));
    tapAtRest(s, app, QStringLiteral("btnkepc_7"));
    countAfterTap(s, app, phase, QStringLiteral("btnkembalipc_7"), "loading2", 2.0);
    return s;
}

// A timed tap once the harness's screen and the window have come to rest: press to the first
// changed pixels of the screen it leads to, and to the first picture that is mostly new.
// On a screen that never rests (the frog dances on), after `settle` seconds whatever it shows:
// the next dance step is no new screen.
void measureAtRest(Script& s, BenchApp& app, const QString& path, const char* kind,
                   bool rests = true, double settle = 3.1) {
    app.harness().seconds(settle);
    s.text += (rests ? QStringLiteral("rest 700\n")
                     : QStringLiteral("wait %1\n").arg(int(settle * 1000))) +
              click(app, path, "screen");
    s.kinds << kind;
    s.fromRest << rests;
}

// Every kind of screen change a child makes, each timed from a screen at rest: play on the
// title, a card, a page's back button, OK on a page coloured right, the result's next button,
// the close button of the interstitial that follows it and a selection screen's home button.
Script screenChangesScript() {
    BenchApp app;
    Harness& h = app.harness();
    Script s;
    // Past the first screen, held while the app is built (a long while on a quarter core):
    // the intro's pictures change, then the title comes to rest.
    s.text = "window Colorbook\nchange\nchange\n";
    measureAtRest(s, app, QStringLiteral("btn_mulai"), "play");
    measureAtRest(s, app, QStringLiteral("btnkepc_1"), "card");
    measureAtRest(s, app, QStringLiteral("btnkembalipc_1"), "back");
    h.throughInterlude();
    if (h.label() != "pilih1") qFatal("the interlude did not lead to pilih1");
    tapAtRest(s, app, QStringLiteral("btnkepc_1"));
    const PictureCatalogue::Entry& entry = PictureCatalogue::entry(1);
    for (int region = 1; region <= entry.regionCount; ++region) {
        const int shade = entry.expectedShade(region);
        tapAtRest(s, app, Palette::pencilName(shade), 0.5, 300);
        tapAtRest(s, app, Palette::swatchName(shade), 0.5, 300);
        tapAtRest(s, app, QStringLiteral("a%1").arg(region), 0.5, 300);
    }
    measureAtRest(s, app, QStringLiteral("btnok_1"), "OK");
    if (h.label() != "hc_1") qFatal("OK did not lead to hc_1: %s", qPrintable(h.label()));
    measureAtRest(s, app, QStringLiteral("btnnexthc_1"), "next", false);
    h.throughInterlude();
    if (h.label() != "pilih1") qFatal("next did not lead to pilih1: %s", qPrintable(h.label()));
    // The next moment shows an interstitial over the selection screen: its close button.
    if (!app.network().isInterstitialShowing()) qFatal("no interstitial after next");
    // It never rests (it counts down): the tool waits as long as the harness does.
    h.seconds(3.1);
    const QPointF close = SimulatedAdNetwork::closeButton().center();
    app.stage().press(close);
    app.stage().release(close);
    s.text +=
        QStringLiteral("wait %1\n")
            .arg(int((AppFrames::kInterludeTicks / double(Stage::kTicksPerSecond) + 3.1) * 1000)) +
        command("screen", close);
    s.kinds << "advert close";
    s.fromRest << false;
    if (app.network().isInterstitialShowing()) qFatal("the interstitial did not close");
    measureAtRest(s, app, QStringLiteral("btn_kembaliawal1"), "home");
    if (h.label() != "awal") qFatal("home did not lead to awal: %s", qPrintable(h.label()));
    return s;
}

// A cgroup limited to a quarter of one core, the phone-class CPU the budgets name: cpu.max under
// cgroup v2, the CFS quota under v1, made as root. Invalid where it cannot be made. A millisecond
// in every four, the shortest quota the kernel takes: any work longer than that takes about four
// times as long, as on a CPU a quarter as fast. Over a period of 100 ms a burst of 25 ms ran at
// full speed, which is all a tap's work, so the figures were those of a full core.
class QuarterCore {
public:
    QuarterCore() {
        const QString name =
            QStringLiteral("colorbook-bench-%1").arg(QCoreApplication::applicationPid());
        const bool v2 = QFile::exists(QStringLiteral("/sys/fs/cgroup/cgroup.controllers"));
        path_ =
            (v2 ? QStringLiteral("/sys/fs/cgroup/") : QStringLiteral("/sys/fs/cgroup/cpu/")) + name;
        if (!QDir().mkpath(path_)) return;
        valid_ = v2 ? write(QStringLiteral("cpu.max"), "1000 4000")
                    : write(QStringLiteral("cpu.cfs_period_us"), "4000") &&
                          write(QStringLiteral("cpu.cfs_quota_us"), "1000");
    }
    ~QuarterCore() {
        if (QDir(path_).exists()) QDir().rmdir(path_);
    }
    bool valid() const { return valid_; }
    // Moves the process in; false where that fails.
    bool take(qint64 pid) const {
        return valid_ && write(QStringLiteral("cgroup.procs"), QByteArray::number(pid));
    }

private:
    bool write(const QString& file, const QByteArray& value) const {
        QFile control(path_ + '/' + file);
        return control.open(QIODevice::WriteOnly) && control.write(value + '\n') > 0 &&
               control.flush();
    }

    QString path_;
    bool valid_ = false;
};

// Runs `binary` on the X server with the tap tool reading `script`; the tool's numbers.
// With pictures 1 to 6 completed on disk first when `screen2Unlocked`; in `slow` when given.
QList<double> drive(const ProcessTools& tools, const char* binary, const QString& script,
                    bool screen2Unlocked = false, const QuarterCore* slow = nullptr) {
    QTemporaryDir data;
    if (screen2Unlocked) {
        QDir(data.path()).mkpath(QStringLiteral("Colorbook"));
        for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries) {
            QFile progress(data.filePath(QStringLiteral("Colorbook/") +
                                         ProgressStore::fileName(entry.progressSlot())));
            if (entry.selectionScreen == 1 &&
                (!progress.open(QIODevice::WriteOnly) || progress.write("1") != 1))
                qFatal("cannot write %s", qPrintable(progress.fileName()));
        }
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_DATA_HOME", data.path());
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QString::fromLocal8Bit(binary), {});
    if (!program.waitForStarted()) qFatal("%s did not start", binary);
    if (slow && !slow->take(program.processId()))
        qFatal("cannot limit %s to a quarter core", binary);
    QProcess tool;
    tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    tool.setChildProcessModifier(offTheMeasuredCore);
    tool.start(QString::fromLocal8Bit(tools.xTaps), {});
    tool.write(script.toLatin1());
    tool.closeWriteChannel();
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0) {
        // Not left running on the X server, where the next run would find its window.
        program.kill();
        program.waitForFinished();
        qFatal("the tap tool failed on %s after %s: %s", binary,
               tool.readAllStandardOutput().replace('\n', ' ').constData(),
               tool.readAllStandardError().constData());
    }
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
    // Four times each, interleaved, so both see the same machine: the minimal window's click
    // varies by a third from one start to the next, and the budget stands on it.
    for (int run = 0; run < 4; ++run) {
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
    // What the window should show, at the fewest pictures the animations draw wherever between
    // two ticks the taps that start them land.
    Script scripts[] = {firstScreensScript(0), secondScreensScript(0)};
    for (const double phase : {0.25, 0.5, 0.75}) {
        const Script other[] = {firstScreensScript(phase), secondScreensScript(phase)};
        for (size_t i = 0; i < std::size(scripts); ++i)
            for (qsizetype j = 0; j < scripts[i].countings.size(); ++j) {
                Counting& c = scripts[i].countings[j];
                c.pictures = std::min(c.pictures, other[i].countings[j].pictures);
                c.longestMs = std::max(c.longestMs, other[i].countings[j].longestMs);
            }
    }
    const QuarterCore quarter;
    if (!quarter.valid()) std::printf("  (frames on a quarter core skipped: no cgroup to limit)\n");
    struct Speed {
        const char* name;  // in the figure's name; none at full speed
        const QuarterCore* cgroup;
        double budget;  // frames missed a second, of an animation drawing 60 pictures a second
    };
    std::vector<Speed> speeds = {{"", nullptr, 1.0}};
    if (quarter.valid()) speeds.push_back({", a quarter core", &quarter, 3.0});
    constexpr int kRuns = 3;
    for (const Speed& speed : speeds) {
        QHash<QString, Samples> missed, longest, cpu, switches;
        for (int run = 0; run < kRuns; ++run) {
            for (const Script& script : scripts) {
                const QList<double> values = drive(tools, tools.appBinary, script.text,
                                                   script.screen2Unlocked, speed.cgroup);
                if (values.size() != 4 * script.countings.size())
                    qFatal("the tap tool counted too little");
                for (qsizetype i = 0; i < script.countings.size(); ++i) {
                    const Counting& c = script.countings[i];
                    missed[c.kind].add(std::max(0.0, (c.pictures - values[4 * i]) / c.seconds));
                    longest[c.kind].add(values[4 * i + 1]);
                    cpu[c.kind].add(values[4 * i + 2]);
                    switches[c.kind].add(values[4 * i + 3]);
                }
            }
        }
        for (const Script& script : scripts) {
            for (const Counting& c : script.countings) {
                // Of the display's 60 a second; of an animation that holds its pictures longer,
                // as many of every sixty it draws.
                const double drawn =
                    std::min<double>(c.pictures / c.seconds, Stage::kTicksPerSecond);
                report.add({"frames missed in the real window, " + c.kind + speed.name + ", Xvfb",
                            "frames/s", missed[c.kind].median(), missed[c.kind].median(),
                            speed.budget * drawn / Stage::kTicksPerSecond,
                            QStringLiteral("of the %1 different pictures a second it draws (%2 "
                                           "ms the longest one stays), polled from the X "
                                           "server; median of %3 runs; the longest a picture "
                                           "stayed %4 ms")
                                .arg(drawn, 0, 'f', 1)
                                .arg(c.longestMs, 0, 'f', 1)
                                .arg(kRuns)
                                .arg(longest[c.kind].median(), 0, 'f', 1)});
                // What the animation costs is read at full speed: throttled, the same work
                // shows as more of the quarter core and more waits.
                if (speed.cgroup) continue;
                report.add({"CPU in the real window, " + c.kind + ", Xvfb",
                            "%",
                            cpu[c.kind].median(),
                            {},
                            {},
                            QStringLiteral("of one core, the app's user + system time while it "
                                           "plays; median of %1 runs; for information")
                                .arg(kRuns)});
                // Three a frame tick: the frame itself and what the window system asks around
                // it.
                report.add({"context switches in the real window, " + c.kind + ", Xvfb", "/s",
                            switches[c.kind].median(), switches[c.kind].median(),
                            3.0 * Stage::kTicksPerSecond,
                            QStringLiteral("of every thread of the app while it plays; median "
                                           "of %1 runs; budget 3 a frame tick")
                                .arg(kRuns)});
            }
        }
    }
}

void realWindowScreenFigures(Report& report, const ProcessTools& tools) {
    if (!tools.xvfbAvailable || !tools.xTaps) {
        std::printf("  (screen changes in the real window skipped: no X server or no tap tool)\n");
        return;
    }
    const Script app = screenChangesScript();
    constexpr int kClicks = 8;
    QString minimalScript = "window minimal click\nrest 300\n";
    for (int i = 0; i < kClicks; ++i) minimalScript += "measure 640 360\nrest 200\n";
    const QuarterCore quarter;
    if (!quarter.valid())
        std::printf("  (screen changes on a quarter core skipped: no cgroup to limit)\n");
    struct Speed {
        const char* name;
        const QuarterCore* cgroup;
        double budget;  // times the minimal window's click in the same cgroup
    };
    std::vector<Speed> speeds = {{"full speed", nullptr, 8.0}};
    if (quarter.valid()) speeds.push_back({"a quarter core", &quarter, 25.0});
    constexpr int kRuns = 2;
    for (const Speed& speed : speeds) {
        Samples minimal;
        QHash<QString, Samples> firstPixels, complete;
        // Interleaved, so both see the same machine.
        for (int run = 0; run < kRuns; ++run) {
            for (double ms : drive(tools, tools.minimalClick, minimalScript, false, speed.cgroup))
                minimal.add(ms);
            const QList<double> values =
                drive(tools, tools.appBinary, app.text, false, speed.cgroup);
            if (values.size() != 2 * app.kinds.size())
                qFatal("the tap tool measured too few changes");
            for (qsizetype i = 0; i < app.kinds.size(); ++i) {
                const double whole = values[2 * i + 1];
                firstPixels[app.kinds[i]].add(app.fromRest[i] ? values[2 * i] : whole);
                complete[app.kinds[i]].add(whole);
            }
        }
        report.add({QStringLiteral("click to pixels, minimal Qt window, %1, Xvfb").arg(speed.name),
                    "ms",
                    minimal.median(),
                    minimal.median(),
                    {},
                    QStringLiteral("median of %1 clicks; the reference").arg(minimal.count())});
        for (const char* kind : {"play", "card", "back", "OK", "next", "advert close", "home"}) {
            const Samples& c = firstPixels[kind];
            const double budget = speed.budget * minimal.median();
            report.add({QStringLiteral("screen change to first pixels, %1, %2, Xvfb")
                            .arg(kind, speed.name),
                        "ms", c.median(), c.median(), budget,
                        QStringLiteral("median of %1, XTest press to the first changed pixels; "
                                       "budget %2x the minimal window's click in the same run")
                            .arg(c.count())
                            .arg(speed.budget)});
            // By the frame after the first: a screen is never shown a piece at a time.
            const Samples& w = complete[kind];
            report.add({QStringLiteral("screen change to the new screen, %1, %2, Xvfb")
                            .arg(kind, speed.name),
                        "ms", w.median(), w.median(), budget + 1000.0 / Stage::kTicksPerSecond,
                        QStringLiteral("median of %1, XTest press to the first picture a quarter "
                                       "new; budget one frame after the first pixels' budget")
                            .arg(w.count())});
        }
    }
}
