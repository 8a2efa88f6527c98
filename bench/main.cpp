// colorbook-bench [--out FILE] [--only GROUP[:SCREEN]]: measures every performance figure of the
// app against its budget, prints a table and writes the figures as JSON. Pinned to one core, as on
// a small phone.
#include <sched.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "Figures.h"
#include "Report.h"

namespace {

// Takes the highest-numbered CPU the process may already use, so a mask of {0, 1, 5} leaves only
// 5. Starting from the allowed mask respects limits set from outside, such as taskset. If the mask
// can't be read, the process stays unpinned.
void pinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QString out, only;
    for (int i = 1; i < argc; ++i) {
        // The bound on i keeps ++i inside argv: an option that comes last without its value is
        // ignored. If an option is repeated, the last value wins.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
    }
    // Worked out before QGuiApplication exists, because its constructor may take Qt's own options
    // out of argc and argv. A walk flag counts only as the sole argument.
    const bool walk = argc == 2 && (!std::strcmp(argv[1], "--memory-walk") ||
                                    !std::strcmp(argv[1], "--leak-walk") ||
                                    !std::strcmp(argv[1], "--screen-walk"));
    // The X server (if any) is for the processes this one starts; this one draws offscreen.
    const bool xvfb = qEnvironmentVariableIsSet("DISPLAY");
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Threads and child processes inherit the affinity of the thread that creates them, so pinning
    // comes before Qt can start any.
    pinToOneCore();
    QGuiApplication application(argc, argv);
    if (walk) {
        if (!std::strcmp(argv[1], "--memory-walk")) return memoryWalk();
        if (!std::strcmp(argv[1], "--screen-walk")) return screenWalk();
        return leakWalk();
    }

    // The helper programs are found relative to argv[0], not the working directory: /b/bench/x
    // gives /b/bench/../colorbook as the app.
    const QString dir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    const QByteArray app = (dir + "/../colorbook").toLocal8Bit();
    const QByteArray minimal = (dir + "/colorbook-bench-minimal-window").toLocal8Bit();
    const QByteArray probe = (dir + "/libcolorbook-first-frame-probe.so").toLocal8Bit();
    const QByteArray self =
        QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toLocal8Bit();
    const QByteArray minimalClick = (dir + "/colorbook-bench-minimal-click").toLocal8Bit();
    const QByteArray xTaps = (dir + "/colorbook-bench-x-taps").toLocal8Bit();
    // Filled by position, with pointers into the named arrays above, which must outlive it.
    const ProcessTools tools{
        app.constData(),
        minimal.constData(),
        probe.constData(),
        self.constData(),
        xvfb,
        minimalClick.constData(),
        QFileInfo::exists(QString::fromLocal8Bit(xTaps)) ? xTaps.constData() : nullptr};

    Report report;
    const std::pair<const char*, std::function<void()>> groups[] = {
        {"start-up", [&] { startUpFigures(report, tools); }},
        {"layouts", [&] { layoutLoadFigure(report); }},
        {"sampling", [&] { swatchSamplingFigure(report); }},
        {"tap",
         [&] {
             tapToPixelsFigure(report);
             realWindowTapFigures(report, tools);
         }},
        {"still",
         [&] {
             stillFrameFigure(report);
             idleWindowFigure(report, tools);
         }},
        {"frog", [&] { frogScreenFigure(report, tools); }},
        {"memory", [&] { memoryFigures(report, tools); }},
        {"growth", [&] { costGrowthFigures(report); }},
        {"frames", [&] { frameRenderFigures(report, only.section(':', 1)); }},
        {"window frames", [&] { realWindowFrameFigures(report, tools); }},
        {"screens", [&] { realWindowScreenFigures(report, tools); }},
    };
    for (const auto& [name, run] : groups) {
        // For "frames:abc" the part before the colon selects the group, by exact match, and the
        // rest goes to frameRenderFigures.
        if (!only.isEmpty() && only.section(':', 0, 0) != QLatin1String(name)) continue;
        std::printf("%s\n", name);
        run();
    }
    report.print();
    // The table is already printed, so a failed write loses only the JSON; its exit code 2 takes
    // precedence over the pass or fail result.
    if (!out.isEmpty() && !report.write(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 2;
    }
    return report.allPass() ? 0 : 1;
}
