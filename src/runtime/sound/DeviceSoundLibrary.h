#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "sound/Sound.h"

// The device's sound from the sound library, on a thread of its own (BackgroundSound): the
// library is looked for beside the program and in the install's plugin folder, checked,
// loaded and its device opened there, so neither the audio stack's forty libraries nor a
// sound server that does not answer holds up the window. Returns at once; until the device is
// open, and for good without the library or a device, every play is silent.
std::unique_ptr<Sound> openDeviceSound(const QString& directory, const QStringList& assets);

// The device from the first of `libraries` that passes its check (SoundLibraryFile.h) and
// loads; null, after one log line saying why for each, when none gives one. Blocks as long
// as the audio stack does: the program calls it on the sound's thread only.
std::unique_ptr<Sound> deviceSoundFrom(const QStringList& libraries, const QString& directory,
                                       const QStringList& assets);

// What the sound library exports: a DeviceSound on `directory`'s WAV files.
using DeviceSoundFactory = Sound* (*)(const QString& directory, const QStringList& assets);
inline constexpr char kDeviceSoundFactory[] = "colorbook_device_sound";
