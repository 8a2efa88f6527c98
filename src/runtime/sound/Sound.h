#pragma once

#include <QString>

// Plays named sound assets. Each play is a fresh instance from its beginning on a channel of
// its own, mixed with whatever already plays; nothing is kept of it afterwards.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const QString& asset) = 0;
    // Ends every sound that is playing now.
    virtual void stopAll() = 0;
};
