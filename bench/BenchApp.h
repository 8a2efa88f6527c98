#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "Harness.h"
#include "SimulatedAdNetwork.h"

// The real app as the tests drive it (manual clock, temporary storage folder, silent sound),
// with the simulated ad network, rendering into an offscreen image as the window would.
class BenchApp {
public:
    enum class Start { AtTitle, AtIntro };
    // With pictures 1 to 6 completed on disk when `screen2Unlocked`; on the title screen, or
    // on the intro's first frame.
    explicit BenchApp(bool screen2Unlocked = false, Start start = Start::AtTitle);

    Harness& harness() { return harness_; }
    Stage& stage() { return harness_.stage(); }
    SimulatedAdNetwork& network() { return network_; }

    // A move to the label, as a tap on the screen's button would make it.
    void moveTo(const QString& label);
    // A fully tinted page with its palette open (the last shade chosen).
    void openTintedPage(int picture);
    // An interstitial prepared, loaded and shown over the current screen.
    void showInterstitial();

    enum class Redraw { WhatChanged, Whole };
    // One tick then one render at `size`; returns the milliseconds both took.
    double frame(QSize size, Redraw redraw = Redraw::WhatChanged);
    // A render of what changed since the last one, into the same image, as the window does.
    double render(QSize size);
    // A render of the whole screen, whatever changed.
    double renderWhole(QSize size);
    // All the work an idle window does at `size` ahead of the next tap (Stage::prepare).
    void prepare(QSize size);
    const QImage& image() const { return image_; }

private:
    Harness harness_;
    SimulatedAdNetwork network_;
    QImage image_;
};

// Milliseconds `work` takes, by the steady clock.
double millisecondsOf(const std::function<void()>& work);
