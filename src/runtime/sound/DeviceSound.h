#pragma once

#include <QAudioSink>
#include <QHash>
#include <QTimer>
#include <memory>

#include "sound/AudioMixer.h"
#include "sound/Sound.h"

// Sound through the default audio output. Without an output device every play is silent:
// no error, no dialog, no repeated warnings.
class DeviceSound : public Sound {
public:
    // Loads `<directory>/<asset>.wav` for every asset. One that is missing or not in the
    // shipped format logs a line naming the file and stays silent.
    DeviceSound(const QString& directory, const QStringList& assets);
    ~DeviceSound() override;

    void play(const QString& asset) override;
    void stopAll() override;

    // Feeds (every 10 ms) in a row at which the device takes nothing before it counts as
    // stopped: half a second, far longer than its 50 ms buffer lasts.
    static constexpr int kMostIdleFeeds = 50;

private:
    void feed();

    QHash<QString, std::shared_ptr<const Pcm>> sounds_;
    AudioMixer mixer_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* stream_ = nullptr;  // the sink's; we push mixed samples into it
    QTimer feeder_;
    int idleFeeds_ = 0;
};
