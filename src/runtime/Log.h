#pragma once

#include <QString>

// One diagnostic line of plain text, with nothing of ours added: no level, no prefix.
void debugLog(const QString& line);
