#include "DeviceSound.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <stdexcept>

namespace {

// The audio stack warns on stderr when it finds no sound server. A machine without sound is
// an ordinary place for this app to run, so the probe keeps quiet; later trouble still shows.
QAudioDevice probeOutput() {
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(previous);
    return device;
}

}  // namespace

DeviceSound::DeviceSound(const QString& directory, const QStringList& assets) {
    for (const QString& asset : assets) {
        const QString file = QDir(directory).filePath(asset + QStringLiteral(".wav"));
        QString error;
        auto pcm = loadWav(file, &error);
        if (!pcm) throw std::runtime_error(QStringLiteral("%1: %2").arg(file, error).toStdString());
        sounds_.insert(asset, std::make_shared<const Pcm>(std::move(*pcm)));
    }
}

DeviceSound::~DeviceSound() {
    if (sink_) sink_->stop();
}

void DeviceSound::play(const QString& asset) {
    auto pcm = sounds_.value(asset);
    if (!pcm || unavailable_) return;
    if (!sink_) {
        // Opened on the first play, so a machine without sound never touches the audio stack
        // until something is to be heard, and then quietly hears nothing.
        const QAudioDevice device = probeOutput();
        QAudioFormat format;
        format.setSampleRate(Pcm::kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            unavailable_ = true;
            return;
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(Pcm::kSampleRate / 20 * int(sizeof(qint16)));  // 50 ms: prompt cues
        sink_->start(&mixer_);
    }
    mixer_.start(std::move(pcm));
}

void DeviceSound::stopAll() {
    mixer_.stopAll();
}
