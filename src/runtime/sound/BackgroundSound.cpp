#include "sound/BackgroundSound.h"

#include <QTimer>
#include <vector>

#include "log/Log.h"

namespace {

// Threads left stuck in a sound server: held here to the end of the process (past the exit
// handlers, so never destroyed), never deleted while they may still run.
std::vector<QThread*>& leftBehind() {
    static auto* threads = new std::vector<QThread*>;
    return *threads;
}

}  // namespace

BackgroundSound::BackgroundSound(Opener open) : thread_(new QThread), home_(new QObject) {
    thread_->setObjectName(QStringLiteral("sound"));
    home_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(home_, [state = state_, open = std::move(open)] {
        // Owned by the thread from here: made, used and destroyed there.
        state->device.store(open().release());
        state->opened.store(true);
    });
    // Without a device at all the opening has said why already.
    QTimer::singleShot(kOpeningMs, &timeouts_, [this] {
        if (!state_->opened.load())
            debugLog(QStringLiteral("no sound yet: the sound device has not opened in %1 ms")
                         .arg(kOpeningMs));
    });
}

BackgroundSound::~BackgroundSound() {
    QObject* home = home_;
    QMetaObject::invokeMethod(home, [state = state_, home] {
        delete state->device.exchange(nullptr);
        delete home;
        QThread::currentThread()->quit();
    });
    if (thread_->wait(kOpeningMs)) {
        delete thread_;
        return;
    }
    // Stuck in the sound server: the thread is left to end with the process, never waited
    // for; should it come back, it finds its state and closes the device itself.
    leftBehind().push_back(thread_);
    debugLog(QStringLiteral("the sound device did not close in %1 ms").arg(kOpeningMs));
}

void BackgroundSound::play(const QString& asset) {
    send([asset](Sound& device) { device.play(asset); });
}

void BackgroundSound::stopAll() {
    send([](Sound& device) { device.stopAll(); });
}

void BackgroundSound::send(std::function<void(Sound&)> call) {
    if (!isOpen() || state_->pending.load() >= kMostPending) return;
    ++state_->pending;
    QMetaObject::invokeMethod(home_, [state = state_, call = std::move(call)] {
        --state->pending;
        if (Sound* device = state->device.load()) call(*device);
    });
}
