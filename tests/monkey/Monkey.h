#pragma once

#include <QPointF>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "Harness.h"

class AdService;
class QPointingDevice;
class Window;
class SimulatedAdNetwork;

// Every draw the monkey makes comes from here, so a seed replays a run exactly. Plain
// arithmetic on the engine's output, not the standard distributions, whose results differ
// between standard libraries.
class Random {
public:
    explicit Random(quint64 seed) : engine_(seed) {}

    int below(int n) { return int(engine_() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    double unit() { return double(engine_() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937_64 engine_;
};

// A broken rule: what was seen, raised from the check that saw it.
class MonkeyFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Network { Simulated, None };

struct MonkeyOptions {
    quint64 seed = 1;
    long events = 200000;
    Network network = Network::Simulated;
};

struct MonkeyResult {
    long events = 0;  // events run to their end
    long moves = 0;   // screen entries, by a move or by playback
    int screensVisited = 0;
    int picturesCompleted = 0;  // distinct pictures
    int completions = 0;        // result screens left by their button, repeats included
    int launches = 0;
    int interstitialsShown = 0;
    long echoes = 0;                         // presses that echoed a tap which changed the screen
    long bursts = 0;                         // double and triple taps at one spot
    long secondFingers = 0;                  // gestures with a second finger down
    long longPresses = 0;                    // held a second or more
    double heapGrowthMiB = 0;                // from the first half of the run to the second
    double settledGrowthKiBPerThousand = 0;  // within launches, once each has settled
    std::optional<QString> failure;
    long failedAt = 0;       // the event during which the failure showed
    QStringList lastEvents;  // the failing one last
};

// A seeded random child at the real app: taps on named objects and on any point, double
// taps, presses that slide off, the back key, frame ticks, jumps of the wall clock, adverts,
// whole pictures colored by their key, exits and restarts. After every step it checks the
// rules that must hold whatever was tapped.
class Monkey {
public:
    explicit Monkey(const MonkeyOptions& options);
    ~Monkey();

    MonkeyResult run();

private:
    enum class Step { Tick, Press, Release, Key };
    struct Before {
        long entries;
        qsizetype sounds;
        QString screen;
        bool captured;
    };
    // What is known of one screen across launches: its tree is the same every launch.
    struct ScreenRecord {
        int nodes = 0;
        std::vector<int> handlerCounts;  // per object in tree order, just after an entry
    };

    // The app, launched anew on the same storage folder.
    void launch();
    void restart(const char* why);

    // One event, drawn from a mix that depends on what is on screen.
    void nextEvent();
    void tapNamed();
    void tapAnywhere();
    void doubleTap();
    // A small child: two or three taps at one spot, 30 to 600 ms apart, now and then a little
    // off; or a restless run of taps anywhere while a screen springs in.
    void toddlerTaps();
    void restlessTaps();
    // A second finger comes down and lifts while the first is down, through the real window.
    void secondFinger();
    void slide();
    void colourByKey(int picture);
    void jumpClock();
    void render();
    void closeAdvert();

    // Steps through the real stage, each checked on its own.
    void tick();
    // `deliver` hands the press or release to the app; by default straight to the stage.
    void press(QPointF point, const std::function<void()>& deliver = {});
    void release(QPointF point, const std::function<void()>& deliver = {});
    void tap(QPointF point) {
        press(point);
        release(point);
    }
    void backKey();
    // A tap where it reaches the named object of this screen; false when nothing does.
    bool tapObject(const QString& name);

    std::vector<DisplayObject*> tappableObjects() const;
    // A random one of them, the exit button seldom; none when nothing is tappable.
    DisplayObject* someObject();
    QPointF anyPoint();
    bool isExitButton(const DisplayObject* object) const;
    std::optional<QPointF> pointOn(const DisplayObject& object);
    QString screenName() const;
    bool interstitialShowing() const;
    int currentPicture() const;  // of a coloring page, else 0

    Before before() const;
    // Puts a probe on the current screen's root if it has none yet; true when it did.
    bool discover();
    void afterStep(Step step, const Before& was);
    void screenEntered(const QString& screen);
    void checkTimeline() const;
    void checkProgressInMemory() const;
    void checkProgressOnDisk() const;
    void checkScreenMarks(const QString& screen) const;
    // What a coloring page shows agrees with its flags; on entry, nothing is tinted.
    void checkPage(int picture, bool entered);
    std::vector<DisplayObject*>& regionsOf(int picture);
    // The rule for echoes, kept here apart from the app's: a press within the echo interval
    // and radius of a tap that changed the screen, or of an echo, is one.
    bool isEcho(QPointF point, double now) const;
    void checkpoint();
    void checkHeap();
    void fail(const QString& what) const;
    void note(const QString& event);

    MonkeyOptions options_;
    Random random_;
    QTemporaryDir folder_;
    std::unique_ptr<Harness> h_;
    std::unique_ptr<AdService> network_;
    SimulatedAdNetwork* simulated_ = nullptr;  // network_, when it is the simulated one
    long event_ = 0;

    // Screen entries counted by a probe on every screen's root: an empty node whose enter
    // hook runs whenever the timeline enters that screen, by a move or by playback.
    long entries_ = 0;
    // The screen each probed root shows; a root the app lets go of is forgotten as it goes.
    std::map<Clip*, QString> probed_;
    std::map<QString, ScreenRecord> screens_;
    QSet<QString> visited_;
    bool loadedThisLaunch_ = false;
    DisplayObject* pressed_ = nullptr;  // what the latest press came down on
    bool pressEchoes_ = false;          // the latest press echoes a tap that changed the screen
    QPointF pressedAt_;
    double pressedWhen_ = 0;
    struct Spot {
        QPointF point;
        double when;
    };
    std::optional<Spot> echoFrom_;      // the tap that changed the screen last, or its echo
    double screenChangedAt_ = 0;        // the release of the tap that changed the screen last
    std::optional<Spot> pageOpenedBy_;  // the tap that opened the page on show
    bool pageTinted_ = false;           // any region tinted since the page was entered
    // Region -> the shade number the page showed when a tap on the region took (its ring
    // cue), this visit of the page: what the child sees, against which a completion is held.
    std::map<int, int> applied_;
    std::map<int, std::vector<DisplayObject*>> regions_;
    std::unique_ptr<Window> window_;  // for touches, never shown
    QPointingDevice* touchscreen_ = nullptr;

    // What each picture's file must hold: "1" once its result screen was left by its button,
    // else "0" or a value near the 32-bit limits put there from outside between launches.
    std::array<QByteArray, PictureCatalogue::kPictures + 1> held_;
    qint32 countAtLastSelection1_ = 0;
    // Now and then between launches, values near the 32-bit limits go into pictures' files.
    void editFilesFromOutside();
    qint32 heldValue(int picture) const;
    bool wasInterstitialShowing_ = false;

    // The heap without art caches, sampled at every checkpoint.
    struct HeapSample {
        int launch;
        long age;  // events since that launch
        double mib;
    };
    std::vector<HeapSample> heap_;
    long launchedAt_ = 0;
    std::deque<QString> recent_;
    MonkeyResult result_;
};
