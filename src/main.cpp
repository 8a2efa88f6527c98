// Builds the real platform (window, sound, storage, ad network) and starts the app.
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

#include "App.h"
#include "Clock.h"
#include "Cues.h"
#include "DeviceSound.h"
#include "NoAdNetwork.h"
#include "SimulatedAdNetwork.h"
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
#ifdef COLORBOOK_NO_AD_NETWORK
        NoAdNetwork ads;
#else
        SimulatedAdNetwork ads(clock);
#endif
        App app(Platform{clock, sound, storage, ads, assets});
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
