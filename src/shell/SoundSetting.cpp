/*
 * Loads the sound choice at construction, and on a toggle changes the cues before saving, so a
 * failed write leaves the new choice in force.
 */
#include "SoundSetting.h"

#include "Cues.h"
#include "storage/Storage.h"

SoundSetting::SoundSetting(const Storage& storage, Cues& cues) : storage_(storage), cues_(cues) {
    QString error;
    const auto saved = storage_.readAll(fileName(), &error);
    on_ = !(saved && saved->trimmed() == "off");
    cues_.setOn(on_);
}

void SoundSetting::toggle() {
    on_ = !on_;
    cues_.setOn(on_);
    QString error;
    storage_.write(fileName(), on_ ? QByteArrayLiteral("on") : QByteArrayLiteral("off"), &error);
}
