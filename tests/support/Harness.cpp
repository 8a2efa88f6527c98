/*
 * Runs the app on a manual clock, a recorded sound player and real files in a folder, so tests
 * decide when time passes. launch() must come first, since it creates the app; frames() is the one
 * place where time moves, and the waits and taps build on it. Progress written before the title is
 * entered is what that title reads.
 */
#include "Harness.h"

#include <cmath>

#include "AppFrames.h"
#include "Palette.h"
#include "PictureCatalogue.h"

Harness::Harness(const QString& storageDirectory) {
    if (storageDirectory.isEmpty()) {
        temporary_ = std::make_unique<QTemporaryDir>();
        storageDirectory_ = temporary_->path();
    } else {
        storageDirectory_ = storageDirectory;
    }
    storage_ = std::make_unique<Storage>(storageDirectory_);
}

void Harness::launch(AdService* network, bool readBehind) {
    app_ = std::make_unique<App>(
        Platform{clock, sound, *storage_, network ? *network : ads, QStringLiteral(":/assets")});
    if (readBehind)
        app_->readScreensBehind([this] { readDoneOn = std::this_thread::get_id(); });
    else
        app_->loadScreens();
    app_->start();
}

void Harness::frames(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so that the tick already sees the new time.
        clock.advance(1.0 / Stage::kTicksPerSecond);
        stage().tick();
    }
}

void Harness::seconds(double s) {
    // Rounds up to whole frames; the small term absorbs rounding error, so 72.0000000001 gives 72
    // frames and not 73, while 72.3 still gives 73.
    frames(int(std::ceil(s * Stage::kTicksPerSecond - 1e-9)));
}

void Harness::toTitle() {
    frames(AppFrames::kIntroLast);
}

DisplayObject& Harness::object(const QString& path) {
    DisplayObject* found = stage().screen() ? stage().screen()->find(path) : nullptr;
    if (!found) qFatal("no object %s on screen %s", qPrintable(path), qPrintable(label()));
    return *found;
}

bool Harness::tap(const QString& path) {
    // A finger comes down a frame after the screen appears at the soonest; by then a
    // popping-in button has begun to grow from nothing.
    frames(1);
    // A frame past the interval, so no rounding of clock time makes it an echo.
    if (screenChangedAt_)
        seconds(*screenChangedAt_ + EchoGuard::kSeconds + 1.0 / Stage::kTicksPerSecond -
                clock.seconds());
    // If the interval is already over, the wait above is negative and runs no frames.
    screenChangedAt_.reset();
    const auto point = stage().tapPoint(object(path));
    // False means there was no point to tap; true does not promise that the tap had an effect.
    if (!point) return false;
    const int frameBefore = frame();
    stage().press(*point);
    stage().release(*point);
    // Only a tap that moved the timeline can be echoed, so only that one makes the next tap wait.
    if (frame() != frameBefore) screenChangedAt_ = clock.seconds();
    return true;
}

void Harness::backKey() {
    KeyEvent event{Qt::Key_Back};
    stage().keyDown(event);
}

void Harness::writeProgress(int slot, const QByteArray& content) {
    QString error;
    if (!storage_->write(ProgressStore::fileName(slot), content, &error))
        qFatal("cannot write progress file %d: %s", slot, qPrintable(error));
}

void Harness::unlockScreen2() {
    for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries)
        if (entry.selectionScreen == 1) writeProgress(entry.progressSlot(), "1");
}

void Harness::throughInterlude() {
    frames(AppFrames::kInterludeTicks);
}

bool Harness::chooseShade(int shade) {
    return tap(Palette::pencilName(shade)) && tap(Palette::swatchName(shade));
}

bool Harness::colourByKey(int picture) {
    return colourByKey(picture, 1, PictureCatalogue::entry(picture).regionCount);
}

bool Harness::colourByKey(int picture, int first, int last) {
    const PictureCatalogue::Entry& entry = PictureCatalogue::entry(picture);
    // Both ends are included, and the first region that cannot be tapped ends the loop, leaving
    // those before it coloured.
    for (int region = first; region <= last; ++region)
        if (!chooseShade(entry.expectedShade(region)) || !tap(QStringLiteral("a%1").arg(region)))
            return false;
    return true;
}
