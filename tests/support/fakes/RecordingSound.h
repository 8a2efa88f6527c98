#pragma once

#include <QStringList>

#include "sound/Sound.h"

// Stands in for the sound device: remembers each play ("play s_balon") and stop ("stop all").
class RecordingSound : public Sound {
public:
    void play(const QString& asset) override { events << QStringLiteral("play ") + asset; }
    void stopAll() override { events << QStringLiteral("stop all"); }

    QStringList events;
};
