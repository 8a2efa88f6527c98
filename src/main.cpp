// Builds the real platform (window, sound, storage, ad network) and starts the app.
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <cstdio>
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

// The app on the real platform.
struct Running {
    explicit Running(const QString& assets)
        : storage(Storage::defaultDirectory()),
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

// A layout that cannot be used ends the app with one line naming its file and element.
void refuse(const std::exception& error) {
    std::fprintf(stderr, "colorbook: %s\n", error.what());
    QCoreApplication::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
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
    return application.exec();
}
