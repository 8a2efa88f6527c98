#pragma once

#include <QIODevice>
#include <memory>
#include <vector>

#include "sound/Wav.h"

// The samples an audio output plays: the sum of every voice now playing, clipped to 16 bits,
// and silence when none plays.
class AudioMixer : public QIODevice {
public:
    AudioMixer();

    // Starts a new voice at the beginning of `pcm`.
    void start(std::shared_ptr<const Pcm> pcm);
    void stopAll() { voices_.clear(); }
    int voiceCount() const { return int(voices_.size()); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Voice {
        std::shared_ptr<const Pcm> pcm;
        size_t position = 0;
    };
    std::vector<Voice> voices_;
};
