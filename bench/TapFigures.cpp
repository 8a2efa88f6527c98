// Tap to pixels, swatch sampling and layout loading.
#include <QElapsedTimer>

#include "BenchApp.h"
#include "Cues.h"
#include "Figures.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "Report.h"
#include "Samples.h"
#include "ShadeSampling.h"
#include "sound/Wav.h"

void tapToPixelsFigure(Report& report) {
    const QSize size(1920, 1080);
    BenchApp app;
    app.moveTo("pc_3");
    app.harness().seconds(4);  // pop-ins settle: the page is at rest before the tap
    app.render(size);
    const auto& entry = PictureCatalogue::entry(3);
    Samples samples;
    for (int i = 0; i < 400; ++i) {
        // Each sweep over the regions uses the other shade, so every tap changes a tint and
        // the frame after it must show something new.
        const int region = 1 + i % entry.regionCount;
        const int shade = (i / entry.regionCount) % 2 ? 1 : 17;
        if (!app.harness().chooseShade(shade)) qFatal("shade %d not chosen", shade);
        app.render(size);
        DisplayObject& target = app.harness().object(QStringLiteral("a%1").arg(region));
        const auto point = app.stage().tapPoint(target);
        if (!point) qFatal("region %d cannot be tapped", region);
        // A copy of its own: a shallow one would make the timed render copy the whole
        // 1920x1080 picture (and fault its pages in) before painting, which the window never
        // does.
        const QImage before = app.image().copy();
        app.stage().press(*point);
        samples.add(millisecondsOf([&] {
            app.stage().release(*point);
            app.render(size);
        }));
        if (app.image() == before) qFatal("region %d shows no new tint", region);
    }
    report.add({"tap to pixels pc_3 1920x1080", "ms", samples.p99(), samples.median(), 4.0,
                QStringLiteral("p99 of %1 region taps: release, handler, tint, render")
                    .arg(samples.count())});
}

void swatchSamplingFigure(Report& report) {
    BenchApp app;
    app.moveTo("pc_1");
    app.harness().seconds(4);
    DisplayObject& swatch = app.harness().object(Palette::swatchName(5));
    const QPointF middle(swatch.contentBounds().center());
    Samples samples;
    QString color;
    for (int i = 0; i < 2000; ++i)
        samples.add(millisecondsOf([&] { color = getcolor(swatch, middle); }));
    if (color == QStringLiteral("0")) qFatal("the swatch sampled as black");
    report.add(
        {"getcolor on a swatch",
         "us",
         samples.median() * 1000,
         {},
         50,
         QStringLiteral("median of %1 samples of %2").arg(samples.count()).arg(swatch.path())});
}

void layoutLoadFigure(Report& report) {
    // Everything the app loads before it can run: every layout (with the copies of shared
    // parts and the screens built on them) and every sound, from the compiled-in assets.
    Samples samples;
    for (int round = 0; round < 10; ++round) {
        ManualClock clock;
        RecordingSound sound;
        RecordingAdService ads;
        QTemporaryDir folder;
        const Storage storage(folder.path());
        samples.add(millisecondsOf([&] {
            App app(Platform{clock, sound, storage, ads, QStringLiteral(":/assets")});
            app.loadScreens();
            for (const QString& cue : cueAssets()) {
                QString error;
                if (!loadWav(QStringLiteral(":/assets/sounds/%1.wav").arg(cue), &error))
                    qFatal("%s", qPrintable(error));
            }
        }));
    }
    report.add({"load every layout and sound",
                "ms",
                samples.median(),
                {},
                150,
                QStringLiteral("median of 10 app constructions plus the cues' WAV files")});
}
