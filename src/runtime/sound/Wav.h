#pragma once

#include <QString>
#include <optional>
#include <vector>

// Samples of a WAV file in the one form the app ships: PCM, 16-bit, mono, 44,100 Hz.
struct Pcm {
    static constexpr int kSampleRate = 44100;
    std::vector<qint16> samples;
};

// Reads such a file; on anything else no value and `error` names what is wrong.
std::optional<Pcm> loadWav(const QString& path, QString* error);
