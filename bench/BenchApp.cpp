/*
 * Steps the app through its harness and times ticks and paints in real milliseconds, while the app
 * itself runs on the harness's clock. Both kinds of render share one image, so a partial render
 * builds on whatever the last render left there. A setup step that fails ends the process, so no
 * figure comes from the wrong screen.
 */
#include "BenchApp.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include "display/Shape.h"

// The network takes the harness's clock, so harness_ must stay declared before network_.
BenchApp::BenchApp(bool screen2Unlocked, Start start) : network_(harness_.clock) {
    if (screen2Unlocked) harness_.unlockScreen2();
    harness_.launch(&network_);
    if (start == Start::AtTitle) harness_.toTitle();
}

void BenchApp::moveTo(const QString& label) {
    harness_.app().timeline().move(label);
}

void BenchApp::openTintedPage(int picture) {
    moveTo(QStringLiteral("pc_%1").arg(picture));
    if (!harness_.colourByKey(picture)) qFatal("picture %d could not be colored", picture);
}

void BenchApp::showInterstitial() {
    network_.prepareInterstitial(QStringLiteral("bench-interstitial"));
    network_.prepareInterstitial(AdRequestParameters{true, true});
    // The extra 0.1 s carries the clock past the load time before the show.
    harness_.seconds(SimulatedAdNetwork::kInterstitialLoadSeconds + 0.1);
    network_.showInterstitial();
    if (!network_.isInterstitialShowing()) qFatal("the interstitial did not show");
}

double BenchApp::frame(QSize size, Redraw redraw) {
    return millisecondsOf([&] {
        harness_.frames(1);
        if (redraw == Redraw::Whole)
            renderWhole(size);
        else
            render(size);
    });
}

double BenchApp::render(QSize size) {
    // Allocated before the timer starts, though frame() still counts it; a new QImage's pixels are
    // undefined until painted.
    if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return millisecondsOf([&] {
        // As the window does: what changed is painted over the last frame.
        const QRegion area = stage().damage(size);
        if (area.isEmpty()) return;
        QPainter painter(&image_);
        stage().render(painter, size, 1.0, area);
    });
}

double BenchApp::renderWhole(QSize size) {
    if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return millisecondsOf([&] {
        QPainter painter(&image_);
        stage().render(painter, size);
    });
}

void BenchApp::prepare(QSize size) {
    // As the window's slices and frames go on while art is made behind, until it is taken in.
    for (;;) {
        if (stage().prepare(size)) continue;
        if (!Shape::rasterisingBehind()) return;
        // Yields the processor to the rasterising instead of spinning.
        QThread::msleep(1);
    }
}

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds keep the fraction: 2,500,000 gives 2.5.
    return double(timer.nsecsElapsed()) / 1e6;
}
