#pragma once

#include <QStringList>

// Collects the app's debug log lines while it lives (one capture at a time).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    QStringList lines;
};
