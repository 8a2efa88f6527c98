/*
 * While a LogCapture lives, one process-wide Qt message handler puts default-category debug
 * messages into its lines and passes the rest to the handler installed before it.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace {
LogCapture* active = nullptr;
QtMessageHandler previous = nullptr;
// The sound's thread logs too.
QMutex capturing;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool ours =
        type == QtDebugMsg && (!context.category || qstrcmp(context.category, "default") == 0);
    const QMutexLocker lock(&capturing);
    if (active && ours)
        active->lines << message;
    else if (previous)
        previous(type, context, message);
}
}  // namespace

LogCapture::LogCapture() {
    active = this;
    previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous);
    // Another thread may still be inside capture; the lock waits for its append to finish.
    const QMutexLocker lock(&capturing);
    active = nullptr;
}

QStringList LogCapture::linesNow() const {
    const QMutexLocker lock(&capturing);
    return lines;
}
