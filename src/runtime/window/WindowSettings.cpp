/*
 * Turns the window's settings into two lines of text and back, and moves that text through a
 * Storage. Reading always ends in a usable value, since read falls back to the defaults when
 * readAll gives nothing or parse refuses the text. Writing passes the storage's result on to the
 * caller.
 */
#include "window/WindowSettings.h"

#include <QList>
#include <QStandardPaths>

#include "storage/Storage.h"

QString WindowSettings::defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

WindowSettings WindowSettings::read(const Storage& storage) {
    QString error;
    const std::optional<QByteArray> bytes = storage.readAll(QString::fromLatin1(kFileName), &error);
    if (!bytes) return {};
    return parse(*bytes).value_or(WindowSettings{});
}

bool WindowSettings::write(const Storage& storage, QString* error) const {
    return storage.write(QString::fromLatin1(kFileName), text(), error);
}

namespace {

std::optional<int> side(const QByteArray& digits) {
    bool ok = false;
    const int value = digits.toInt(&ok);
    // toInt takes a leading plus sign, which a size in range is never written with, so it is
    // refused here. Both limits are allowed: 180 and 7680 pass, 179 and 7681 do not.
    if (!ok || digits.startsWith('+') || value < WindowSettings::kLeastSide ||
        value > WindowSettings::kMostSide)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowSettings> WindowSettings::parse(const QByteArray& text) {
    // Exactly the two lines this writes: anything else is a damaged file, and the window
    // opens as it does the first time rather than at a size half read.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() != 2 || !lines[0].startsWith("size=") || !lines[1].startsWith("fullscreen="))
        return std::nullopt;
    // The offsets 5 and 11 are the lengths of the prefixes checked above: "size=960x540" leaves
    // "960x540", which splits into 960 and 540.
    const QList<QByteArray> sides = lines[0].mid(5).split('x');
    const QByteArray fullScreen = lines[1].mid(11);
    if (sides.size() != 2 || (fullScreen != "0" && fullScreen != "1")) return std::nullopt;
    const std::optional<int> width = side(sides[0]);
    const std::optional<int> height = side(sides[1]);
    if (!width || !height) return std::nullopt;
    return WindowSettings{QSize(*width, *height), fullScreen == "1"};
}

QByteArray WindowSettings::text() const {
    return "size=" + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) +
           "\nfullscreen=" + (fullScreen ? "1" : "0") + '\n';
}
