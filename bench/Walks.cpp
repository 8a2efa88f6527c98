// The memory walks: each runs in a fresh process and prints "name kB" lines.
#include <malloc.h>

#include <QFile>
#include <cstdio>

#include "AppFrames.h"
#include "BenchApp.h"
#include "Figures.h"
#include "PictureCatalogue.h"

namespace {

double statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toDouble();
    return -1;
}

const QSize kSize(1280, 720);

// A screen shown as the window shows it: a few frames rendered, then what the window does
// ahead of a tap while it waits.
void show(BenchApp& app) {
    for (int i = 0; i < 10; ++i) app.frame(kSize);
    app.prepare(kSize);
}

}  // namespace

int memoryWalk() {
    BenchApp app;
    show(app);
    for (const QString label : {"pilih1", "loading1", "loading2", "pilih2"}) {
        app.moveTo(label);
        show(app);
    }
    for (const auto& entry : PictureCatalogue::kEntries) {
        app.openTintedPage(entry.picture);
        show(app);
        app.harness().tap(QStringLiteral("btnok_%1").arg(entry.picture));
        show(app);
    }
    app.showInterstitial();
    show(app);
    std::printf("peak_kb %.0f\n", statusKb("VmHWM:"));
    return 0;
}

int screenWalk() {
    // The road a child takes, every frame drawn as the window draws it: the intro, the title,
    // a selection screen, a page with three taps and its check, the result, an interlude.
    BenchApp app(false, BenchApp::Start::AtIntro);
    auto frames = [&app](int count) {
        for (int i = 0; i < count; ++i) app.frame(kSize);
        app.prepare(kSize);
    };
    auto tap = [&app, &frames](const QString& name, int after) {
        if (!app.harness().tap(name)) qFatal("no tap reaches %s", qPrintable(name));
        frames(after);
    };
    frames(AppFrames::kTitle);
    tap(QStringLiteral("btn_mulai"), 30);
    tap(QStringLiteral("btnkepc_1"), 30);
    for (int region = 1; region <= 3; ++region) {
        if (!app.harness().chooseShade(region)) qFatal("no shade %d", region);
        tap(QStringLiteral("a%1").arg(region), 5);
    }
    if (!app.harness().colourByKey(1)) qFatal("picture 1 could not be colored");
    tap(QStringLiteral("btnok_1"), 60);
    tap(QStringLiteral("btnnexthc_1"), 150);
    std::printf("frame %d\n", app.harness().frame());
    return 0;
}

int leakWalk() {
    using namespace AppFrames;
    QStringList labels{"awal", "pilih1", "pilih2", "loading1", "loading2"};
    for (int n = 1; n <= PictureCatalogue::kPictures; ++n) labels << pageLabel(n) << resultLabel(n);
    BenchApp app(true);
    int taps = 0;
    // Read on the title screen each time, so both readings hold the same screen's art.
    auto residentKb = [&app] {
        app.moveTo("awal");
        // The screen left goes after the title's first frame is on the output, at the next.
        app.frame(kSize);
        app.frame(kSize);
        malloc_trim(0);  // freed memory goes back, so what remains is what is still held
        return statusKb("VmRSS:");
    };
    double before = 0;
    for (int move = 0; move < 1000; ++move) {
        if (move == 100) before = residentKb();
        const QString& label = labels[move % labels.size()];
        app.moveTo(label);
        app.frame(kSize);
        if (!label.startsWith("pc_")) continue;
        const auto& entry = PictureCatalogue::entry(label.mid(3).toInt());
        // About 24 taps per page visit come to 10,000 over the walk.
        for (int i = 0; i < 25 && taps < 10000; ++i, ++taps) {
            app.harness().chooseShade(1 + (taps * 7) % 48);
            app.harness().tap(QStringLiteral("a%1").arg(1 + i % entry.regionCount));
        }
        app.frame(kSize);
        app.harness().sound.events.clear();
        app.harness().ads.calls.clear();
    }
    if (taps < 10000) qFatal("only %d region taps", taps);
    std::printf("before_kb %.0f\nafter_kb %.0f\n", before, residentKb());
    return 0;
}
