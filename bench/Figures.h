#pragma once

#include <QString>

class Report;

// In this process, on the real app offscreen.
// Every screen, or those whose name holds `screens`.
void frameRenderFigures(Report& report, const QString& screens = {});
void stillFrameFigure(Report& report);
void tapToPixelsFigure(Report& report);
void swatchSamplingFigure(Report& report);
void layoutLoadFigure(Report& report);
void costGrowthFigures(Report& report);

// In child processes: the real app binary and the minimal window, started afresh.
struct ProcessTools {
    const char* appBinary;
    const char* minimalWindow;
    const char* probe;         // the preloaded first-frame probe
    const char* benchSelf;     // this program, for walks that need a fresh process
    bool xvfbAvailable;        // DISPLAY names a running X server
    const char* minimalClick;  // the reference for taps in the real window
    const char* xTaps;         // drives a real window and reads its pixels; null if not built
};
void startUpFigures(Report& report, const ProcessTools& tools);
void idleWindowFigure(Report& report, const ProcessTools& tools);
// The result screen of a picture reached by clicks in the real window; needs xdotool.
void frogScreenFigure(Report& report, const ProcessTools& tools);
void realWindowTapFigures(Report& report, const ProcessTools& tools);
void realWindowFrameFigures(Report& report, const ProcessTools& tools);
// Every kind of screen change, press to first changed pixels, at full speed and on a quarter
// core where a cgroup can limit it.
void realWindowScreenFigures(Report& report, const ProcessTools& tools);
void memoryFigures(Report& report, const ProcessTools& tools);

// The walks run in their own process (peak memory must start from nothing); each prints
// its figures in kB on stdout.
int memoryWalk();
int leakWalk();
// Every screen change of one picture's road, for callgrind: its instruction counts repeat.
int screenWalk();
