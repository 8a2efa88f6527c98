#pragma once

#include <QString>

class Cues;
class Storage;

// Whether the cues are heard: a parent's choice on the title screen, kept in a small file of
// its own beside the progress files, so it holds across restarts. The file holds "on" or
// "off"; missing, unreadable or holding anything else, the sound is on: a child never loses
// the sound to a damaged file, and a parent turns it off again with one tap.
class SoundSetting {
public:
    static QString fileName() { return QStringLiteral("sound.txt"); }

    // Reads the choice and gives it to `cues`.
    SoundSetting(const Storage& storage, Cues& cues);

    bool isOn() const { return on_; }
    // Turns the cues off (silencing what plays) or on, and saves the choice as durably as a
    // completed picture. A save that fails still holds for this run.
    void toggle();

private:
    const Storage& storage_;
    Cues& cues_;
    bool on_ = true;
};
