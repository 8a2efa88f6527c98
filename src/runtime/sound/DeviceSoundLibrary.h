#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "sound/Sound.h"

// The device's sound from the sound library, loaded when this is called rather than when the
// program starts: the audio stack brings some forty libraries of its own, and the first frame
// needs none of them. Without the library, or without an audio device, every play is silent.
std::unique_ptr<Sound> openDeviceSound(const QString& directory, const QStringList& assets);

// What the sound library exports: a DeviceSound on `directory`'s WAV files.
using DeviceSoundFactory = Sound* (*)(const QString& directory, const QStringList& assets);
inline constexpr char kDeviceSoundFactory[] = "colorbook_device_sound";
