#include "Cues.h"

#include "sound/Sound.h"

QStringList cueAssets() {
    return {QStringLiteral("s_balon"), QStringLiteral("tring"), QStringLiteral("woow"),
            QStringLiteral("s_menang")};
}

void Cues::play(Cue cue) {
    sound_.play(cueAssets()[int(cue)]);
}

void Cues::stopAllSounds() {
    sound_.stopAll();
}
