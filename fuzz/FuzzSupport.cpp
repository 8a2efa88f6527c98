#include "FuzzSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

bool logging() {
    static const bool on = qEnvironmentVariableIntValue("COLORBOOK_FUZZ_LOG") != 0;
    return on;
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt aborts after a fatal message whatever the handler does; it must still be seen.
    if (type == QtFatalMsg || logging())
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

void initialiseFuzzing() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(messageHandler);
    // Qt takes its options out of the command line it is given, and libFuzzer reads the real
    // one after this returns; so Qt gets a command line of its own.
    static int argc = 1;
    static char name[] = "colorbook-fuzz";
    static char* argv[] = {name, nullptr};
    // Kept for the whole process: the application object is what fonts and painting need.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    // The font database fills on first use and takes a second; done here, no input is
    // charged for it.
    (void)QFontDatabase::families();
}

const QString& scratchDirectory() {
    static QTemporaryDir directory;
    if (!directory.isValid()) invariantBroken("no scratch folder", directory.errorString());
    static const QString path = directory.path();
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        invariantBroken("cannot write a scratch file",
                        path + QStringLiteral(": ") + file.errorString());
}

void invariantBroken(const char* what, const QString& detail) {
    std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}
