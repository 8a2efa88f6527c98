/*
 * While a LogCapture lives, Qt's process-wide message handler puts default-category debug messages
 * into its lines and passes the rest to the handler installed before.
 */
#include "LogCapture.h"

#include <QtGlobal>

namespace {
LogCapture* active = nullptr;
QtMessageHandler previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A message without a category counts as default too.
    const bool ours =
        type == QtDebugMsg && (!context.category || qstrcmp(context.category, "default") == 0);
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
    active = nullptr;
}
