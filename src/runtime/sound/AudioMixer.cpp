/*
 * Mixes on demand: a read moves the voices forward by the frames asked for, adds their samples as
 * int, then drops the voices that have ended.
 */
#include "sound/AudioMixer.h"

#include <algorithm>

// Unbuffered: a read-ahead would swallow a new cue into a buffer before it could mix in.
AudioMixer::AudioMixer() {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void AudioMixer::start(std::shared_ptr<const Pcm> pcm) {
    if (pcm && !pcm->samples.empty()) voices_.push_back({std::move(pcm), 0});
}

qint64 AudioMixer::readData(char* data, qint64 maxSize) {
    const qint64 frames = maxSize / qint64(sizeof(qint16));
    auto* out = reinterpret_cast<qint16*>(data);
    for (qint64 i = 0; i < frames; ++i) {
        int sum = 0;
        for (Voice& voice : voices_)
            if (voice.position < voice.pcm->samples.size())
                sum += voice.pcm->samples[voice.position++];
        // Clamped once, after the whole sum: 30000 + 10000 is written as 32767, where a bare cast
        // would wrap to -25536.
        out[i] = qint16(std::clamp(sum, -32768, 32767));
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.pcm->samples.size(); });
    return frames * qint64(sizeof(qint16));
}
