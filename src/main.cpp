// Builds the real platform (window, sound, storage, ad network) and starts the app.
#include <sys/resource.h>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "App.h"
#include "Cues.h"
#include "FirstScreen.h"
#include "NoAdNetwork.h"
#include "SimulatedAdNetwork.h"
#include "sound/DeviceSoundLibrary.h"
#include "stage/Clock.h"
#include "storage/Storage.h"
#include "window/NoDisplay.h"
#include "window/Window.h"
#include "window/WindowSettings.h"

namespace {

// The window's icon at the sizes window managers ask for, from the one SVG.
QIcon appIcon(const QString& svg) {
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString dataFolder() {
    const QString folder = Storage::defaultDirectory();
    if (folder.isEmpty())
        throw std::runtime_error(
            "no home folder to keep the progress in (HOME is unset, and "
            "the user has none)");
    return folder;
}

// The app on the real platform.
struct Running {
    explicit Running(const QString& assets)
        : storage(dataFolder()),
          sound(openDeviceSound(assets + QStringLiteral("/sounds"), cueAssets())),
#ifndef COLORBOOK_NO_AD_NETWORK
          ads(clock),
#endif
          app(Platform{clock, *sound, storage, ads, assets}) {
    }

    SteadyClock clock;
    const Storage storage;
    std::unique_ptr<Sound> sound;
#ifdef COLORBOOK_NO_AD_NETWORK
    NoAdNetwork ads;
#else
    SimulatedAdNetwork ads;
#endif
    App app;
};

// The display, the sound server, fonts and the progress files take some thirty file handles;
// below this many the start ends in one line, where GLib would abort on the way (SIGTRAP at
// 20) or the progress files fail to read.
constexpr rlim_t kLeastFileHandles = 64;

bool enoughFileHandles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kLeastFileHandles) return true;
    // A low soft limit is raised where the hard one allows.
    if (limit.rlim_max >= kLeastFileHandles) {
        limit.rlim_cur = kLeastFileHandles;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) return true;
    }
    std::fprintf(stderr,
                 "colorbook: only %llu file handles allowed (ulimit -n); it needs at least %llu\n",
                 static_cast<unsigned long long>(limit.rlim_cur),
                 static_cast<unsigned long long>(kLeastFileHandles));
    return false;
}

// A layout that cannot be used ends the app with one line naming its file and element.
void refuse(const std::exception& error) {
    std::fprintf(stderr, "colorbook: %s\n", error.what());
    QCoreApplication::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (!enoughFileHandles()) return 1;
    startOpeningDisplay("colorbook");
    QGuiApplication application(argc, argv);
    displayOpened();
    QGuiApplication::setApplicationName(QStringLiteral("Colorbook"));
    // The Wayland app id and the X11 class name the desktop matches to colorbook.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("colorbook"));
    const QString assets = QStringLiteral(":/assets");
    // The window's first frame is the intro's first frame, from a layout of that frame alone;
    // the app is built behind it and takes over the window as soon as it stands, on the same
    // picture. The other screens follow while the intro plays.
    std::optional<FirstScreen> first;
    try {
        first.emplace(assets);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "colorbook: %s\n", error.what());
        return 1;
    }
    const Storage windowSettings(WindowSettings::defaultDirectory());
    Window window(&first->stage());
    window.rememberIn(windowSettings);
    std::optional<Running> running;
    window.afterFirstFrame([&] {
        try {
            running.emplace(assets);
        } catch (const std::exception& error) {
            refuse(error);
            return;
        }
        App& app = running->app;
        app.stage().setQuitHandler([] { QCoreApplication::quit(); });
        // Hidden, the app stands still: no tick, no pop-in's time passing, nothing heard.
        window.setShownHandler([&run = *running](bool shown) {
            if (shown) return run.clock.resume();
            run.clock.pause();
            run.sound->stopAll();
        });
        app.start();
        window.attach(app.stage());
        first.reset();
        // The other screens are read on a thread of their own while the intro plays, then
        // built here, between two of its frames.
        app.readScreensBehind([&window, &app] {
            QMetaObject::invokeMethod(
                &window,
                [&app] {
                    try {
                        app.loadScreens();
                    } catch (const std::exception& error) {
                        refuse(error);
                    }
                },
                Qt::QueuedConnection);
        });
        QTimer::singleShot(0, &window, [&window, &assets] {
            window.setIcon(appIcon(assets + QStringLiteral("/icons/colorbook.svg")));
        });
    });
    window.show();
    const int status = application.exec();
    running.reset();
    // The audio stack's exit handlers take a lock that a sound thread stuck on a server that
    // never answers still holds (SIGSTOP: for good), and the app would hang on its way out.
    // Progress is saved when it is made and nothing else is pending, so the process ends
    // without them.
    std::fflush(nullptr);
    std::_Exit(status);
}
