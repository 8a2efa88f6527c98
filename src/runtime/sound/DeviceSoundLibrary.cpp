#include "sound/DeviceSoundLibrary.h"

#include <dlfcn.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>

#include "log/Log.h"
#include "sound/BackgroundSound.h"
#include "sound/SoundLibraryFile.h"

namespace {

// The factory of a checked library, or null and `error`. The library is loaded from the
// descriptor that was checked, so what is mapped is what was read, whatever the path holds
// by then; it stays loaded for the rest of the run.
DeviceSoundFactory loadFactory(const QString& path, QString* error) {
    const int fd = openSoundLibraryFile(path, error);
    if (fd < 0) return nullptr;
    const QByteArray checked = "/proc/self/fd/" + QByteArray::number(fd);
    void* library = ::dlopen(checked.constData(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!library) {
        *error = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    const auto factory =
        reinterpret_cast<DeviceSoundFactory>(::dlsym(library, kDeviceSoundFactory));
    if (!factory) *error = QStringLiteral("no %1 in it").arg(QLatin1String(kDeviceSoundFactory));
    return factory;
}

}  // namespace

std::unique_ptr<Sound> deviceSoundFrom(const QStringList& libraries, const QString& directory,
                                       const QStringList& assets) {
    QStringList tried;
    for (const QString& path : libraries) {
        QString error;
        if (const DeviceSoundFactory factory = loadFactory(path, &error)) {
            if (Sound* device = factory(directory, assets)) return std::unique_ptr<Sound>(device);
            error = QStringLiteral("it made no sound device");
        }
        tried << path + QStringLiteral(": ") + error;
    }
    debugLog(QStringLiteral("no sound: ") + tried.join(QStringLiteral("; ")));
    return nullptr;
}

std::unique_ptr<Sound> openDeviceSound(const QString& directory, const QStringList& assets) {
    // Beside the program in the build tree; where the install put it otherwise. Nothing from
    // the current folder, the home folder or the environment.
    const QDir programs(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("libcolorbook-sound.so");
    const QStringList libraries{
        programs.filePath(name),
        QDir(programs.filePath(QStringLiteral(COLORBOOK_SOUND_LIBRARY_DIR))).filePath(name)};
    return std::make_unique<BackgroundSound>(
        [=] { return deviceSoundFrom(libraries, directory, assets); });
}
