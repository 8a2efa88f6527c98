// A sound library of this build whose factory makes nothing, as a broken one might.
#include <QString>
#include <QStringList>

#include "SoundLibraryBuild.h"
#include "sound/Sound.h"

[[gnu::used]] static const char kBuildMark[] = COLORBOOK_SOUND_LIBRARY_BUILD;

extern "C" Q_DECL_EXPORT Sound* colorbook_device_sound(const QString&, const QStringList&) {
    return nullptr;
}
