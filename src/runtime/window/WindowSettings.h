#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

class Storage;

// The window as it was left: its size when neither full screen nor maximised, and whether it
// was full screen. Kept as two lines of text, "size=960x540" and "fullscreen=1", in
// "window.conf" of the user's config folder, so the next start opens it the same way.
struct WindowSettings {
    static constexpr const char* kFileName = "window.conf";
    // No side shorter than this nor longer than an 8K display is taken from the file.
    static constexpr int kLeastSide = 180;
    static constexpr int kMostSide = 7680;

    QSize size{1280, 720};
    bool fullScreen = false;

    // The folder: the user's config folder (XDG_CONFIG_HOME, else ~/.config) and the app's.
    static QString defaultDirectory();
    // What the file says; the defaults where it is missing, unreadable or damaged.
    static WindowSettings read(const Storage& storage);
    // Replaces the file atomically and durably. False and `error` on failure.
    bool write(const Storage& storage, QString* error) const;

    static std::optional<WindowSettings> parse(const QByteArray& text);
    QByteArray text() const;
    bool operator==(const WindowSettings&) const = default;
};
