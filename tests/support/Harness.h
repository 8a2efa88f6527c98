#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <thread>

#include "App.h"
#include "ManualClock.h"
#include "RecordingAdService.h"
#include "RecordingSound.h"
#include "storage/Storage.h"

// The real app on a stage with a manual clock, a temporary storage folder and a recording
// sound device. Taps go by instance name through the real hit test.
class Harness {
public:
    // A fresh storage folder, or `storageDirectory` to launch again on an earlier one.
    explicit Harness(const QString& storageDirectory = {});

    // Builds the app and enters its first frame, with the recording ad service or `network`.
    // With `readBehind`, the screens after the title are read on a thread of their own, as
    // the program does, and built when the title is entered; readDoneOn then names the
    // thread that finished reading them.
    void launch(AdService* network = nullptr, bool readBehind = false);
    std::optional<std::thread::id> readDoneOn;
    // Frame ticks, each 1/60 s of clock time.
    void frames(int count);
    // Clock time in frame ticks, rounded up.
    void seconds(double s);
    // Runs the intro to the title screen.
    void toTitle();

    // One frame tick, then a tap on the named object of the current screen where a tap
    // reaches it; false when no such point exists. After a tap that took the app to another
    // screen, the next comes once the child has seen it, past the echo interval, so it is a
    // tap of its own wherever it lands (tests of echoes press and release on the stage).
    bool tap(const QString& path);
    void backKey();

    // A progress file as if left by earlier play (for the next title entry to read).
    void writeProgress(int slot, const QByteArray& content);
    // The pictures of screen 1 completed on disk: screen 2 unlocks after the next title entry.
    void unlockScreen2();
    // The frame ticks from a move to a loading interlude to its selection screen.
    void throughInterlude();
    // Taps the shade's pencil, then its swatch.
    bool chooseShade(int shade);
    // Every region of the open page tapped with its answer-key shade; or regions first..last.
    bool colourByKey(int picture);
    bool colourByKey(int picture, int first, int last);

    App& app() { return *app_; }
    Stage& stage() { return app_->stage(); }
    QString label() const { return app_->timeline().currentLabel(); }
    int frame() const { return app_->timeline().currentFrame(); }
    DisplayObject& object(const QString& path);
    const QString& storageDirectory() const { return storageDirectory_; }
    Storage& storage() { return *storage_; }

    ManualClock clock;
    RecordingSound sound;
    RecordingAdService ads;

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    QString storageDirectory_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<App> app_;
    std::optional<double> screenChangedAt_;  // by the latest tap, in clock seconds
};
