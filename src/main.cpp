// Builds the real platform (window, sound, storage, ad network) and starts the app.
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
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

}  // namespace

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
        // What the first frame does not need waits until it is on the screen.
        window.afterFirstFrame([&app, &window, &assets] {
            window.setIcon(appIcon(assets + QStringLiteral("/icons/colorbook.svg")));
            try {
                app.loadScreens();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "colorbook: %s\n", error.what());
                QCoreApplication::exit(1);
            }
        });
        window.show();
        app.start();
        return application.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "colorbook: %s\n", error.what());
        return 1;
    }
}
