/*
 * Sends a line to Qt's debug output, with noquote() keeping quotation marks off it.
 */
#include "Log.h"

#include <QDebug>

void debugLog(const QString& line) {
    qDebug().noquote() << line;
}
