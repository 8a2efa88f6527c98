// What the result screen costs while its frog dances, in the real app binary's window under
// Xvfb: the taps that lead there are worked out on the app offscreen, then clicked into the
// real window with xdotool, as a child would tap them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

#include "AppFrames.h"
#include "BenchApp.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "Report.h"

namespace {

constexpr int kPicture = 3;
constexpr int kSeconds = 10;

struct Click {
    QPoint at;         // window pixels of a 1280x720 window
    double waitAfter;  // seconds for what the tap starts (a move, a pop-in) to settle
};

// A whole window pixel where a tap reaches `object`, its neighbours too: a pointer lands on
// whole pixels, and the point nearest the centre of a ring of art lies on its inner edge.
QPoint clickPoint(const Stage& stage, const DisplayObject& object) {
    const auto near = stage.tapPoint(object);
    if (!near) qFatal("no point where a tap reaches %s", qPrintable(object.path()));
    const QPoint start = near->toPoint();
    auto reaches = [&](QPoint p) {
        for (const QPoint d :
             {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            if (stage.hitTest(p + d) != &object) return false;
        return true;
    };
    for (int ring = 0; ring < 40; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == ring && reaches(start + QPoint(dx, dy)))
                    return start + QPoint(dx, dy);
    qFatal("no whole pixel where a tap reaches %s", qPrintable(object.path()));
}

// The clicks from the still title screen to the result screen of the picture, each where a
// tap reaches its object once the screen has settled.
std::vector<Click> clicksToResultScreen() {
    BenchApp app;
    Harness& h = app.harness();
    std::vector<Click> clicks;
    auto click = [&](const QString& path, double waitAfter) {
        h.seconds(3.1);
        const QPoint at = clickPoint(app.stage(), h.object(path));
        app.stage().press(at);
        app.stage().release(at);
        clicks.push_back({at, waitAfter});
    };
    click(QStringLiteral("btn_mulai"), 3.5);
    click(QStringLiteral("btnkepc_%1").arg(kPicture), 1.0);
    const PictureCatalogue::Entry& entry = PictureCatalogue::entry(kPicture);
    for (int region = 1; region <= entry.regionCount; ++region) {
        const int shade = entry.expectedShade(region);
        click(QStringLiteral("pensil") + Palette::colourNames()[size_t((shade - 1) / 8)], 0.15);
        click(Palette::swatchName(shade), 0.15);
        click(QStringLiteral("a%1").arg(region), 0.15);
    }
    click(QStringLiteral("btnok_%1").arg(kPicture), 4.0);
    if (h.label() != AppFrames::resultLabel(kPicture))
        qFatal("the walk ends on %s", qPrintable(h.label()));
    h.seconds(3.1);
    clicks.push_back(
        {clickPoint(app.stage(), h.object(QStringLiteral("btnnexthc_%1").arg(kPicture))), 0.5});
    return clicks;
}

// User and system CPU seconds, and context switches (each a wakeup of a thread that slept or
// was put off), summed over every thread of the process.
struct Usage {
    double cpuSeconds = 0;
    double switches = 0;
};

Usage usageOf(pid_t pid) {
    Usage usage;
    usage.cpuSeconds = cpuSecondsOf(pid);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                usage.switches += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    }
    return usage;
}

bool xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0) return false;
    if (out) *out = tool.readAllStandardOutput().trimmed();
    return true;
}

}  // namespace

void frogScreenFigure(Report& report, const ProcessTools& tools) {
    if (!tools.xvfbAvailable ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::printf("  (result screen CPU skipped: no X server or no xdotool)\n");
        return;
    }
    const std::vector<Click> clicks = clicksToResultScreen();
    QTemporaryDir dataHome;
    const QByteArray dataVariable = ("XDG_DATA_HOME=" + dataHome.path()).toLocal8Bit();
    const pid_t child = startQuietly(tools.appBinary, {"QT_QPA_PLATFORM=xcb", dataVariable});
    QByteArray window;
    const bool found =
        xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(child)},
                &window);
    window = window.split('\n').value(0);
    QThread::sleep(6);  // the intro ends and the title's start button settles
    bool clicked = found;
    for (size_t i = 0; clicked && i + 1 < clicks.size(); ++i) {
        clicked = xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                           QString::fromLatin1(window), QString::number(clicks[i].at.x()),
                           QString::number(clicks[i].at.y()), QStringLiteral("click"),
                           QStringLiteral("1")});
        QThread::usleep(static_cast<unsigned long>(clicks[i].waitAfter * 1e6));
    }
    // The win cue plays out first: what is measured is the dance alone.
    QThread::sleep(3);
    const Usage before = usageOf(child);
    QThread::sleep(kSeconds);
    const Usage after = usageOf(child);
    // The next button saves the picture as completed: proof the walk reached the screen.
    const Click& next = clicks.back();
    clicked = clicked &&
              xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                       QString::fromLatin1(window), QString::number(next.at.x()),
                       QString::number(next.at.y()), QStringLiteral("click"), QStringLiteral("1")});
    QThread::sleep(1);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    QFile saved(
        dataHome.filePath(QStringLiteral("Colorbook/") + QStringLiteral("p%1.txt").arg(kPicture)));
    if (!clicked || !saved.open(QIODevice::ReadOnly) || saved.readAll() != "1")
        qFatal("the clicks did not reach the result screen of picture %d", kPicture);
    report.add(
        {"CPU, real window on the result screen's dance, 1280x720",
         "%",
         (after.cpuSeconds - before.cpuSeconds) * 100 / kSeconds,
         {},
         5.0,
         QStringLiteral("user + system time of every thread over %1 s under Xvfb").arg(kSeconds)});
    // For information: most are Qt's raster engine handing the rows of each large fill to
    // its worker threads and waiting for them, a few dozen for each new pose.
    report.add({"wakeups, real window on the result screen's dance",
                "/s",
                (after.switches - before.switches) / kSeconds,
                {},
                {},
                "context switches of every thread per second, same run; for information"});
}
