#include "window/NoDisplay.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

const char* programName = "";
QtMessageHandler previous = nullptr;
std::vector<HeldMessage> held;

// Only what the user can act on: which display was tried, and the platform if they chose one.
std::string noDisplayLine() {
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::string line = std::string(programName) + ": ";
    if (x11.isEmpty() && wayland.isEmpty()) {
        line +=
            "there is no display to open a window on (DISPLAY is not set); "
            "start it from a desktop session";
    } else {
        line += "cannot open a window on display \"" +
                (x11.isEmpty() ? wayland : x11).toStdString() + "\"";
    }
    if (!platform.isEmpty()) {
        line += " (QT_QPA_PLATFORM=" + platform.toStdString() + ")";
    }
    return line;
}

// While the application object is built, the only fatal message is a window system that
// cannot be opened; anything else is kept for later.
void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", noDisplayLine().c_str());
        std::fflush(stderr);
        // Qt is half-built here: nothing of it may run again, exit handlers included.
        std::_Exit(1);
    }
    held.push_back({type, context.file ? context.file : "",
                    context.function ? context.function : "",
                    context.category ? context.category : "", context.line, text});
}

}  // namespace

void startOpeningDisplay(const char* program) {
    programName = program;
    previous = qInstallMessageHandler(hold);
}

void displayOpened() {
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        previous(message.type, context, message.text);
    }
    held.clear();
}
