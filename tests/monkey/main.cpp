// colorbook-monkey --seed S --events N --network simulated|none [--json FILE]
//
// A seeded random run through the real app (see Monkey.h); the same arguments replay a run
// exactly. Exit status 0 when every rule held, 1 when one broke, 2 on bad arguments.
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>

#include "Monkey.h"

namespace {

// The app writes a debug line now and then (each OK tap, each start-up); over a long run
// they would bury the report. Qt's own warnings still get through.
void quietDebugLines(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Everything but debug lines still goes to stderr, so stdout holds only the report. Qt aborts
    // after a fatal message even with this handler in place.
    if (type == QtDebugMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Hands back the exit status for bad arguments, so main can print the reason and leave in one
// return statement.
int usage(const char* why) {
    std::fprintf(stderr,
                 "colorbook-monkey: %s\n"
                 "usage: colorbook-monkey --seed S --events N --network simulated|none "
                 "[--json FILE]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap checks count the bytes in use; glibc's cache of freed blocks in each thread
    // counts as in use too, and each of Qt's pool threads that rasterises art fills its own:
    // up to half a MiB over a run that is no growth of the app's. The cache is turned off,
    // which glibc reads only as a program starts, so the run starts again with it.
    if (!qEnvironmentVariableIsSet("GLIBC_TUNABLES")) {
        setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
        execv("/proc/self/exe", argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(quietDebugLines);
    // Each pool thread that rasterises art with text in it keeps the fonts and glyphs it met
    // for as long as it lives. With a thread for every core, a many-core machine's threads
    // fill theirs one by one over the whole run, bounded but read as up to 17 KiB of growth every
    // thousand events on 15 cores; two threads, the smallest machines' count, have filled
    // theirs before a launch settles.
    QThreadPool::globalInstance()->setMaxThreadCount(2);

    MonkeyOptions options;
    QString jsonFile;
    const QStringList args = application.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (i + 1 >= args.size()) return usage("every option takes a value");
        const QString value = args[++i];
        bool ok = true;
        if (arg == QLatin1String("--seed")) {
            options.seed = value.toULongLong(&ok);
        } else if (arg == QLatin1String("--events")) {
            options.events = value.toLong(&ok);
            ok = ok && options.events > 0;
        } else if (arg == QLatin1String("--network")) {
            ok = value == QLatin1String("simulated") || value == QLatin1String("none");
            options.network = value == QLatin1String("none") ? Network::None : Network::Simulated;
        } else if (arg == QLatin1String("--json")) {
            jsonFile = value;
        } else {
            return usage("unknown option");
        }
        if (!ok) return usage("bad value");
    }
    const QString network =
        options.network == Network::None ? QStringLiteral("none") : QStringLiteral("simulated");

    QElapsedTimer clock;
    clock.start();
    MonkeyResult result;
    try {
        result = Monkey(options).run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "colorbook-monkey: %s\n", error.what());
        return 1;
    }
    const double seconds = double(clock.elapsed()) / 1000.0;

    if (result.failure) {
        const long at = result.failedAt;
        std::printf("monkey seed=%llu network=%s FAILED at event %ld: %s\nlast events:\n",
                    static_cast<unsigned long long>(options.seed), qPrintable(network), at,
                    qPrintable(*result.failure));
        for (const QString& line : result.lastEvents) std::printf("  %s\n", qPrintable(line));
        std::printf("replay: colorbook-monkey --seed %llu --events %ld --network %s\n",
                    static_cast<unsigned long long>(options.seed), at, qPrintable(network));
    } else {
        std::printf(
            "monkey seed=%llu network=%s events=%ld moves=%ld screens=%d completed=%d "
            "completions=%d launches=%d interstitials=%d bursts=%ld echoes=%ld "
            "second_fingers=%ld long_presses=%ld heap_growth=%.2fMiB "
            "settled_growth=%.1fKiB/1000 %.0f events/s %.1f s ok\n",
            static_cast<unsigned long long>(options.seed), qPrintable(network), result.events,
            result.moves, result.screensVisited, result.picturesCompleted, result.completions,
            result.launches, result.interstitialsShown, result.bursts, result.echoes,
            result.secondFingers, result.longPresses, result.heapGrowthMiB,
            result.settledGrowthKiBPerThousand, double(result.events) / seconds, seconds);
    }

    if (!jsonFile.isEmpty()) {
        QDir().mkpath(QFileInfo(jsonFile).absolutePath());
        QJsonObject json{
            {"seed", qint64(options.seed)},
            {"network", network},
            {"events", qint64(result.events)},
            {"moves", qint64(result.moves)},
            {"screens_visited", result.screensVisited},
            {"pictures_completed", result.picturesCompleted},
            {"completions", result.completions},
            {"launches", result.launches},
            {"interstitials_shown", result.interstitialsShown},
            {"bursts", qint64(result.bursts)},
            {"echoes", qint64(result.echoes)},
            {"second_fingers", qint64(result.secondFingers)},
            {"long_presses", qint64(result.longPresses)},
            {"heap_growth_mib", result.heapGrowthMiB},
            {"settled_heap_growth_kib_per_1000_events", result.settledGrowthKiBPerThousand},
            {"seconds", seconds},
            {"result", result.failure ? "fail" : "pass"}};
        if (result.failure) {
            json.insert("failure", *result.failure);
            json.insert("failed_at_event", qint64(result.failedAt));
        }
        QFile file(jsonFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QJsonDocument(json).toJson()) < 0) {
            std::fprintf(stderr, "colorbook-monkey: cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
    }
    return result.failure ? 1 : 0;
}
