#include "sound/DeviceSoundLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "log/Log.h"

namespace {

class SilentSound : public Sound {
public:
    void play(const QString&) override {}
    void stopAll() override {}
};

// Next to the program in the build tree; where the install put it otherwise.
DeviceSoundFactory findFactory() {
    const QDir programs(QCoreApplication::applicationDirPath());
    QString tried;
    for (const QString& folder :
         {programs.path(), programs.filePath(QStringLiteral(COLORBOOK_SOUND_LIBRARY_DIR))}) {
        QLibrary library(QDir(folder).filePath(QStringLiteral("libcolorbook-sound")));
        if (const auto factory =
                reinterpret_cast<DeviceSoundFactory>(library.resolve(kDeviceSoundFactory)))
            return factory;  // the library stays loaded for the rest of the run
        tried += QStringLiteral("\n  ") + library.errorString();
    }
    debugLog(QStringLiteral("no sound: the sound library is not loaded:") + tried);
    return nullptr;
}

}  // namespace

std::unique_ptr<Sound> openDeviceSound(const QString& directory, const QStringList& assets) {
    if (const DeviceSoundFactory factory = findFactory())
        return std::unique_ptr<Sound>(factory(directory, assets));
    return std::make_unique<SilentSound>();
}
