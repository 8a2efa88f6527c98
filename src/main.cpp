// Builds the real platform (window, sound, storage) and starts the app.
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

#include "App.h"
#include "Clock.h"
#include "Cues.h"
#include "DeviceSound.h"
#include "Storage.h"
#include "Window.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Colorbook"));
    const QString assets = QStringLiteral(":/assets");
    try {
        SteadyClock clock;
        const Storage storage(Storage::defaultDirectory());
        DeviceSound sound(assets + QStringLiteral("/sounds"), cueAssets());
        App app(Platform{clock, sound, storage, assets});
        Window window(app.stage());
        app.stage().setQuitHandler([] { QCoreApplication::quit(); });
        window.show();
        app.start();
        return application.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "colorbook: %s\n", error.what());
        return 1;
    }
}
