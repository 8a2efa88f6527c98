/*
 * Turns a cue into an asset name by its enum value as index, so list and enum must keep one order.
 */
#include "Cues.h"

#include "sound/Sound.h"

QStringList cueAssets() {
    return {QStringLiteral("s_balon"), QStringLiteral("tring"), QStringLiteral("woow"),
            QStringLiteral("s_menang")};
}

void Cues::play(Cue cue) {
    if (on_) sound_.play(cueAssets()[int(cue)]);
}

void Cues::setOn(bool on) {
    if (on_ && !on) sound_.stopAll();
    on_ = on;
}

void Cues::stopAllSounds() {
    sound_.stopAll();
}
