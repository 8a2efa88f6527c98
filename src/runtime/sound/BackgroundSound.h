#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "sound/Sound.h"

// Sound whose device lives on a thread of its own: it is found, opened and fed there, so a
// sound server that is slow, stalled or gone never holds up a frame or a tap. Plays go to
// that thread and return at once; those made before the device is open are dropped, as a
// cue the device cannot start is.
class BackgroundSound : public Sound {
public:
    // Runs on the sound's thread and gives the device (null or a silent one: no sound).
    using Opener = std::function<std::unique_ptr<Sound>()>;

    // How long the device may take to open before the log says that the app is silent for
    // now; it is taken whenever it comes.
    static constexpr int kOpeningMs = 1000;
    // Plays and stops sent to the device that it has not yet taken: past this many it is
    // taken for stuck, and more are dropped rather than piled up behind it.
    static constexpr int kMostPending = 32;

    explicit BackgroundSound(Opener open);
    // Waits at most kOpeningMs for the device to close; a device stuck in its server is left
    // to the end of the process, never waited for.
    ~BackgroundSound() override;
    BackgroundSound(const BackgroundSound&) = delete;
    BackgroundSound& operator=(const BackgroundSound&) = delete;

    void play(const QString& asset) override;
    void stopAll() override;

    bool isOpen() const { return state_->device.load() != nullptr; }

private:
    // What the sound's thread works on: shared, since a thread stuck in its server may come
    // back to it after this object has gone.
    struct State {
        std::atomic<Sound*> device{nullptr};
        std::atomic<bool> opened{false};  // the opening is over, with a device or without
        std::atomic<int> pending{0};
    };

    void send(std::function<void(Sound&)> call);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    QThread* thread_;
    QObject* home_;     // lives on thread_: what is sent runs there
    QObject timeouts_;  // on this thread, for the opening's bound
};
