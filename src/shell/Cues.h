#pragma once

#include <QStringList>

class Sound;

// The four sound cues. Each plays its asset once, from the start, over whatever plays.
enum class Cue { Balon, TringMagic, Salah, Menang1 };

// Asset name of each cue, in the order of the enum.
QStringList cueAssets();

class Cues {
public:
    explicit Cues(Sound& sound) : sound_(sound) {}

    void suarabalon() { play(Cue::Balon); }
    void suaratringmagic() { play(Cue::TringMagic); }
    void suarasalah() { play(Cue::Salah); }
    void suaramenang1() { play(Cue::Menang1); }
    void stopAllSounds();

    // Off, no cue reaches the sound device, and what plays stops at once; on, every cue plays
    // as it always has.
    void setOn(bool on);

private:
    void play(Cue cue);

    Sound& sound_;
    bool on_ = true;
};
