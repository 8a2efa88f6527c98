#pragma once

#include <QStringList>

// Collects the app's debug log lines while it lives (one capture at a time).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    // Read `lines` directly once every thread that logs is done; while one may still log:
    QStringList linesNow() const;

    QStringList lines;
};
