// Frame times of every screen at its busiest, the still-frame check and cost growth.
#include <QPainter>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "AppFrames.h"
#include "BenchApp.h"
#include "Figures.h"
#include "PictureCatalogue.h"
#include "Report.h"
#include "Samples.h"

namespace {

const QSize kSizes[] = {{1280, 720}, {1920, 1080}};

double frameBudget(QSize size) {
    return size.width() >= 1920 ? 8.0 : 4.0;
}

QString sizeName(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// One screen at its busiest moment: how to get there, and how to start the busy part again.
struct Scenario {
    QString name;
    bool screen2Unlocked;
    std::function<void(BenchApp&)> setUp;
    std::function<void(BenchApp&)> restart;
    int framesPerRound;
    // A screen where nothing moves redraws nothing from frame to frame; its frames are drawn
    // whole instead, as an expose or a resize asks, to measure what it costs at worst.
    BenchApp::Redraw redraw = BenchApp::Redraw::WhatChanged;
    BenchApp::Start start = BenchApp::Start::AtTitle;
};

std::vector<Scenario> scenarios() {
    using namespace AppFrames;
    const int popInFrames = 3 * 60;  // pop-ins run three seconds
    auto enter = [](QString label) { return [label](BenchApp& a) { a.moveTo(label); }; };
    std::vector<Scenario> list;
    // Each round stays inside its animation, so its art stays rasterised between rounds; the
    // intro's rounds end before the title, which lets go of it.
    list.push_back({"intro", false, [](BenchApp&) {},
                    [](BenchApp& a) { a.harness().app().timeline().start(); }, kIntroLast - 1,
                    BenchApp::Redraw::WhatChanged, BenchApp::Start::AtIntro});
    for (const char* label : {"awal", "pilih1"})
        list.push_back({label, false, enter(label), enter(label), popInFrames});
    list.push_back({"pilih2 (13 pop-ins)", true, enter("pilih2"), enter("pilih2"), popInFrames});
    for (const char* label : {"loading1", "loading2"})
        list.push_back({label, false, enter(label), enter(label), kLoading1Last - kLoading1 - 1});
    for (int n = 1; n <= PictureCatalogue::kPictures; ++n) {
        list.push_back({pageLabel(n) + " (tinted, palette open)",
                        false,
                        [n](BenchApp& a) { a.openTintedPage(n); },
                        {},
                        120,
                        BenchApp::Redraw::Whole});
        list.push_back({resultLabel(n) + " (kodok playing)",
                        false,
                        [n](BenchApp& a) {
                            a.openTintedPage(n);
                            a.harness().tap(QStringLiteral("btnok_%1").arg(n));
                            if (a.harness().label() != resultLabel(n))
                                qFatal("picture %d did not pass its check", n);
                        },
                        {},
                        120});
    }
    // The hint of a shade on its regions, from a swatch tap to its end; again from the
    // chosen colour's number. Shade 11 shimmers on five regions of picture 3, the giraffe's
    // body among them, the largest of any shade on any page.
    list.push_back({"pc_3 (shade 11 showing where it goes)", false,
                    [](BenchApp& a) {
                        a.moveTo(AppFrames::pageLabel(3));
                        if (!a.harness().chooseShade(11)) qFatal("shade 11 could not be chosen");
                    },
                    [](BenchApp& a) {
                        if (!a.harness().tap(QStringLiteral("tempatnomor")))
                            qFatal("the chosen colour's number could not be tapped");
                    },
                    144});
    list.push_back({"interstitial over pc_1",
                    false,
                    [](BenchApp& a) {
                        a.openTintedPage(1);
                        a.showInterstitial();
                    },
                    {},
                    120,
                    BenchApp::Redraw::Whole});
    return list;
}

}  // namespace

void frameRenderFigures(Report& report, const QString& screens) {
    constexpr int kRounds = 4;
    // Each run starts a fresh app, and a figure's runs are spread over the whole group: every
    // figure's first run, then every figure's second, and so on. A host busy for a few seconds
    // then slows one run of a figure, which the median outvotes, rather than all its runs in a
    // row (a whole-page p99 once read 5.4 ms against 0.7 in the runs just after).
    constexpr int kRuns = 5;
    struct Figure {
        const Scenario& scenario;
        QSize size;
        Samples p99s, medians;
        int frames = 0;
    };
    const std::vector<Scenario> all = scenarios();
    std::vector<Figure> figures;
    for (const Scenario& scenario : all)
        if (scenario.name.contains(screens))
            for (QSize size : kSizes) figures.push_back({scenario, size, {}, {}});
    for (int run = 0; run < kRuns; ++run) {
        for (Figure& figure : figures) {
            const Scenario& scenario = figure.scenario;
            BenchApp app(scenario.screen2Unlocked, scenario.start);
            scenario.setUp(app);
            app.render(figure.size);  // the screen's first appearance rasterises its art once
            Samples samples;
            for (int round = 0; round < kRounds; ++round) {
                if (scenario.restart) scenario.restart(app);
                for (int i = 0; i < scenario.framesPerRound; ++i)
                    samples.add(app.frame(figure.size, scenario.redraw));
            }
            figure.p99s.add(samples.p99());
            figure.medians.add(samples.median());
            figure.frames = samples.count();
        }
        std::printf("  (frames: run %d of %d done)\n", run + 1, kRuns);
        std::fflush(stdout);
    }
    for (const Figure& figure : figures) {
        const Scenario& scenario = figure.scenario;
        report.add({"frame " + scenario.name + " " + sizeName(figure.size), "ms",
                    figure.p99s.median(), figure.medians.median(), frameBudget(figure.size),
                    QStringLiteral("p99 of %1 frames (tick + render of %2), median of %3 runs")
                        .arg(figure.frames)
                        .arg(scenario.redraw == BenchApp::Redraw::Whole ? "the whole screen"
                                                                        : "what changed")
                        .arg(kRuns)});
    }
}

void stillFrameFigure(Report& report) {
    BenchApp app;
    app.harness().seconds(4);  // the title's pop-ins settle
    const QSize size(1280, 720);
    app.render(size);
    int redrawn = 0;
    for (int i = 0; i < 600; ++i) {
        app.harness().frames(1);
        if (app.stage().needsRedraw(size)) {
            ++redrawn;
            app.render(size);
        }
    }
    report.add({"still title: frames redrawn in 10 s",
                "frames",
                double(redrawn),
                {},
                0,
                "600 ticks of a screen at rest"});
}

namespace {

// Pushes the art and the picture out of the processor's caches, as the rest of the system does
// between two frames. A whole page at 1280x720 (its picture and rasters, about 9 MB) fits in
// the 32 MB last-level cache of a large machine and larger sizes do not, so renders timed back
// to back would weigh that cache's size, not the cost of the pixels.
volatile quint64 evictedSum;  // read by no one: it keeps the reading below from being left out

void evictCaches() {
    // Read, not written: written lines would be written back while the render is timed.
    static const std::vector<quint64> elsewhere((64 << 20) / sizeof(quint64), 1);
    quint64 sum = 0;
    for (quint64 word : elsewhere) sum += word;
    evictedSum = sum;
}

}  // namespace

void costGrowthFigures(Report& report) {
    // Against region count: every page at one size.
    const QSize base(1280, 720);
    double fewest = 0, most = 0;
    int fewestRegions = 1000, mostRegions = 0;
    for (const auto& entry : PictureCatalogue::kEntries) {
        BenchApp app;
        app.openTintedPage(entry.picture);
        app.render(base);
        Samples samples;
        for (int i = 0; i < 200; ++i) samples.add(app.renderWhole(base));
        if (entry.regionCount < fewestRegions) {
            fewestRegions = entry.regionCount;
            fewest = samples.median();
        }
        if (entry.regionCount > mostRegions) {
            mostRegions = entry.regionCount;
            most = samples.median();
        }
        report.add({QStringLiteral("render pc_%1 (%2 regions) 1280x720")
                        .arg(entry.picture)
                        .arg(entry.regionCount),
                    "ms",
                    samples.median(),
                    {},
                    4.0,
                    "median of 200 full renders"});
    }
    // Linear in regions at worst: the page with most regions costs no more than its share.
    report.add(
        {QStringLiteral("render cost %1 regions / %2 regions").arg(mostRegions).arg(fewestRegions),
         "x",
         most / fewest,
         {},
         double(mostRegions) / fewestRegions,
         "medians; budget is the ratio of region counts"});

    // Against output pixels: one page at four sizes. Each size has an app of its own, so its
    // rasters stay at that size, and the sizes take turns, render by render: the machine's
    // speed drifts by a third and more from one minute to the next, and sizes timed one after
    // another compared different machines.
    const QSize sizes[] = {{640, 360}, {1280, 720}, {1920, 1080}, {2560, 1440}};
    std::vector<std::unique_ptr<BenchApp>> apps;
    for (QSize size : sizes) {
        apps.push_back(std::make_unique<BenchApp>());
        apps.back()->openTintedPage(3);
        apps.back()->render(size);
    }
    std::vector<Samples> samplesBySize(std::size(sizes));
    for (int i = 0; i < 200; ++i) {
        for (size_t k = 0; k < std::size(sizes); ++k) {
            evictCaches();
            samplesBySize[k].add(apps[k]->renderWhole(sizes[k]));
        }
    }
    double baseMs = 0;
    for (size_t k = 0; k < std::size(sizes); ++k) {
        const QSize size = sizes[k];
        const Samples& samples = samplesBySize[k];
        if (size == base) baseMs = samples.median();
        report.add({"render pc_3 " + sizeName(size),
                    "ms",
                    samples.median(),
                    {},
                    frameBudget(base) * double(size.width() * size.height()) /
                        double(base.width() * base.height()),
                    "median of 200 full renders from cold caches; budget: 4 ms for every 1280x720 "
                    "of pixels"});
        if (size.width() > base.width()) {
            const double pixels = double(size.width() * size.height()) / (1280.0 * 720.0);
            report.add({"render pc_3 " + sizeName(size) + " / 1280x720 per pixel",
                        "x",
                        samples.median() / baseMs / pixels,
                        {},
                        1.25,
                        "time per pixel against 1280x720: at most 1.25 is roughly linear"});
        }
    }
}
