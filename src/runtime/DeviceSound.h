#pragma once

#include <QAudioSink>
#include <QHash>
#include <memory>

#include "AudioMixer.h"
#include "Sound.h"

// Sound through the default audio output. Without an output device every play is silent:
// no error, no dialog, no repeated warnings.
class DeviceSound : public Sound {
public:
    // Loads `<directory>/<asset>.wav` for every asset; throws std::runtime_error naming the
    // file when one is missing or not in the shipped format.
    DeviceSound(const QString& directory, const QStringList& assets);
    ~DeviceSound() override;

    void play(const QString& asset) override;
    void stopAll() override;

private:
    QHash<QString, std::shared_ptr<const Pcm>> sounds_;
    AudioMixer mixer_;
    std::unique_ptr<QAudioSink> sink_;
    bool unavailable_ = false;
};
