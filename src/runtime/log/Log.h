#pragma once

#include <QDebug>
#include <QString>

// One diagnostic line of plain text, with nothing of ours added: no level, no prefix. Inline,
// so the sound library can log without linking anything else of the runtime.
inline void debugLog(const QString& line) {
    qDebug().noquote() << line;
}
