// Figures of whole processes: the real app binary and a minimal Qt window started afresh,
// timed to their first frame by a preloaded probe, and the memory walks in fresh processes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <ctime>

#include "ChildProcess.h"
#include "Figures.h"
#include "Report.h"
#include "Samples.h"

namespace {

// This clock has the same origin in every process on the machine and is not moved by changes to
// the date, so a stamp taken here can be subtracted from one the child's probe writes.
qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Time from just before the fork to the frame the probe reports, and the peak memory it reports
// with it.
struct FirstFrame {
    double ms;
    double peakKb;
};

// Starts `binary` on `platform` with the probe preloaded and waits for its first frame.
FirstFrame firstFrame(const ProcessTools& tools, const char* binary, const QString& platform,
                      const QString& dataHome, bool untilArt = false) {
    // A new folder for each start: the result file can exist only if this run's probe wrote it,
    // never as a leftover of an earlier one.
    QTemporaryDir scratch;
    const QByteArray out = (scratch.path() + "/probe").toLocal8Bit();
    const QByteArray platformVariable = ("QT_QPA_PLATFORM=" + platform).toLocal8Bit();
    const QByteArray dataVariable = ("XDG_DATA_HOME=" + dataHome).toLocal8Bit();
    const QByteArray preload = QByteArray("LD_PRELOAD=") + tools.probe;
    const QByteArray probeOut = "COLORBOOK_PROBE_OUT=" + out;
    const QByteArray probeArt = "COLORBOOK_PROBE_ART=1";
    // Taken before the fork, so the figure includes creating the process, loading its libraries
    // and its own set-up.
    const qint64 started = monotonicNs();
    const pid_t child =
        untilArt
            ? startQuietly(binary, {platformVariable, dataVariable, preload, probeOut, probeArt})
            : startQuietly(binary, {platformVariable, dataVariable, preload, probeOut});
    int status = 0;
    // There is no time limit and no signal here: the call returns once the child ends by itself,
    // and only then is the result file read.
    waitpid(child, &status, 0);
    QFile result(QString::fromLocal8Bit(out));
    if (!result.open(QIODevice::ReadOnly))
        qFatal("%s on %s showed no frame (exit status %d)", binary, qPrintable(platform), status);
    const QList<QByteArray> fields = result.readAll().split(' ');
    // The file holds a stamp in nanoseconds, a space, then kB. Started at 5000000000, a file of
    // "5120000000 48000" gives 120 ms and 48000 kB.
    return {double(fields.value(0).toLongLong() - started) / 1e6,
            fields.value(1).trimmed().toDouble()};
}

}  // namespace

namespace {

// Whether this process may drop the page cache, for starts from cold files.
bool canDropPageCache() {
    // Opening the file for writing is the whole test; nothing is written, so the cache stays as it
    // is.
    return QFile(QStringLiteral("/proc/sys/vm/drop_caches")).open(QIODevice::WriteOnly);
}

void dropPageCache() {
    // The kernel drops only clean pages, so changed ones are written to the disk first; otherwise
    // they would stay in memory.
    sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!drop.open(QIODevice::WriteOnly) || drop.write("1\n") != 2)
        qFatal("the page cache could not be dropped");
}

}  // namespace

// For each platform, times warm starts and, where permitted, cold ones, taking the minimal window
// and the app in turn. The app is judged against the minimal window's median from the same loop,
// not a fixed number of milliseconds, so the budget follows the speed of the machine.
void startUpFigures(Report& report, const ProcessTools& tools) {
    QStringList platforms{QStringLiteral("offscreen")};
    if (tools.xvfbAvailable) platforms << QStringLiteral("xcb");
    const bool coldAllowed = canDropPageCache();
    if (!coldAllowed) std::printf("  (cold starts skipped: the page cache cannot be dropped)\n");
    for (const QString& platform : platforms) {
        // A folder the app has seen before: the usual start, with its progress files in place.
        QTemporaryDir dataHome;
        // The result is thrown away: this start only fills the folder, and it also brings the
        // app's files into the page cache before the warm runs.
        firstFrame(tools, tools.appBinary, platform, dataHome.path());
        const QString on = platform == "xcb" ? QStringLiteral("Xvfb") : platform;
        for (const bool cold : {false, true}) {
            if (cold && !coldAllowed) continue;
            // Cold: every program reads its libraries and itself from the disk again.
            const int runs = cold ? 9 : 25;
            // Cold starts are fewer, 9 against 25; both counts are odd, so the median is a single
            // measured start.
            const QString how = cold ? QStringLiteral("cold") : QStringLiteral("warm");
            auto start = [&](const char* binary, bool untilArt) {
                // Dropped before every single start, not once per round: otherwise the app would
                // find the Qt libraries already read in by the minimal window just before it.
                if (cold) dropPageCache();
                return firstFrame(tools, binary, platform, dataHome.path(), untilArt).ms;
            };
            // Made anew for each platform and each of warm and cold, so their times never mix in
            // one median.
            Samples minimal, app, window;
            // Interleaved, so both see the same machine.
            for (int run = 0; run < runs; ++run) {
                minimal.add(start(tools.minimalWindow, false));
                // The app is held to its first frame with art, while the minimal window counts
                // from its first frame of any kind.
                app.add(start(tools.appBinary, true));
                if (!cold) window.add(start(tools.appBinary, false));
            }
            const QString which = on + ", " + how;
            report.add({"start-up to first frame, minimal window, " + which,
                        "ms",
                        minimal.median(),
                        minimal.median(),
                        {},
                        QStringLiteral("median of %1 starts; the reference").arg(runs)});
            // With a minimal median of 80 ms the budget is 120 ms.
            report.add({"start-up to the first frame with art, app, " + which, "ms", app.median(),
                        app.median(), 1.5 * minimal.median(),
                        QStringLiteral("median of %1 starts to the first frame of more than one "
                                       "colour; budget 1.5x the minimal window")
                            .arg(runs)});
            // The same limit as the figure above, as a plain ratio: 100 ms against 80 ms reads
            // 1.25, which can be compared between machines where milliseconds cannot.
            report.add({"start-up ratio app / minimal window, " + which,
                        "x",
                        app.median() / minimal.median(),
                        {},
                        1.5,
                        "the first frame with art, same run"});
            if (!cold)
                report.add({"start-up to the window's first frame, app, " + which,
                            "ms",
                            window.median(),
                            window.median(),
                            {},
                            QStringLiteral("median of %1 starts, whatever it shows; for "
                                           "information")
                                .arg(runs)});
        }
    }
}

namespace {

// Runs this program again with `mode` and reads the numbers it prints, one "name value" per
// line.
QHash<QString, double> walk(const ProcessTools& tools, const QString& mode) {
    QProcess child;
    child.start(QString::fromLocal8Bit(tools.benchSelf), {mode});
    // Waits up to ten minutes. A walk that runs longer or exits with an error stops the whole
    // benchmark, with what it wrote to stderr.
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("%s %s failed: %s", tools.benchSelf, qPrintable(mode),
               child.readAllStandardError().constData());
    QHash<QString, double> values;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // Lines that are not exactly two words are skipped, such as the empty one after the last
        // newline. A name that was never printed reads as 0 in the callers, since they look it up
        // with value().
        if (parts.size() == 2) values.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
    }
    return values;
}

}  // namespace

void idleWindowFigure(Report& report, const ProcessTools& tools) {
    if (!tools.xvfbAvailable) {
        std::printf("  (idle window CPU skipped: no X server)\n");
        return;
    }
    // An empty folder of its own, so the app starts without saved progress and leaves none behind.
    QTemporaryDir dataHome;
    const QByteArray dataVariable = ("XDG_DATA_HOME=" + dataHome.path()).toLocal8Bit();
    const pid_t child = startQuietly(tools.appBinary, {"QT_QPA_PLATFORM=xcb", dataVariable});
    QThread::sleep(6);  // the intro and the title's pop-ins are over
    // CPU time is a running total, so the start-up's share is removed by taking the difference of
    // two readings.
    const double before = cpuSecondsOf(child);
    QThread::sleep(10);
    const double after = cpuSecondsOf(child);
    kill(child, SIGTERM);
    // Reaps the child, so it does not stay as a zombie for the rest of the run.
    waitpid(child, nullptr, 0);
    // Checked only after the child has been stopped and reaped, so that ending here leaves no
    // window open.
    if (before < 0 || after < 0) qFatal("the app ended before its idle time was measured");
    // Seconds of CPU over 10 s, times 100 for percent, comes to a factor of 10: 0.05 s used reads
    // 0.5 %. All threads count, so several busy cores could exceed 100 %.
    report.add({"idle CPU, real window on the still title, 10 s",
                "%",
                (after - before) * 10,
                {},
                1.0,
                "user + system time over 10 s under Xvfb"});
}

// Sets the app's peak beside that of a bare Qt window, which stands for what the toolkit costs by
// itself, then measures growth over a long walk. Each walk has a process of its own, because a
// peak never goes down again and would carry over from earlier figures.
void memoryFigures(Report& report, const ProcessTools& tools) {
    QTemporaryDir dataHome;
    Samples minimalPeak;
    for (int run = 0; run < 5; ++run)
        minimalPeak.add(
            firstFrame(tools, tools.minimalWindow, "offscreen", dataHome.path()).peakKb);
    // The probe reports kB, the table shows MB: 46080 kB becomes 45.
    const double minimalMb = minimalPeak.median() / 1024;
    report.add(
        {"peak memory, minimal window", "MB", minimalMb, {}, {}, "VmHWM at its first frame"});

    const auto visit = walk(tools, QStringLiteral("--memory-walk"));
    const double peakMb = visit.value("peak_kb") / 1024;
    report.add({"peak memory after every screen and every picture",
                "MB",
                peakMb,
                {},
                80,
                "VmHWM, offscreen, every screen rendered at 1280x720"});
    // With a peak of 70 MB and a minimal window of 45 MB this reads 25, inside the budget of 30.
    report.add(
        {"peak memory above the minimal window", "MB", peakMb - minimalMb, {}, 30, "same run"});

    // Both readings come from one process, the first after a warm-up, so caches filled by then do
    // not count as growth. From 51200 to 52224 kB is 1 MB; a process that shrank gives a negative
    // figure, which also passes.
    const auto leaks = walk(tools, QStringLiteral("--leak-walk"));
    report.add({"memory growth, 100 -> 1000 moves and 10000 taps",
                "MB",
                (leaks.value("after_kb") - leaks.value("before_kb")) / 1024,
                {},
                2,
                "resident set, after returning freed memory to the system"});
}
