#include "sound/DeviceSound.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <mutex>

#include "SoundLibraryBuild.h"
#include "log/Log.h"

namespace {

// The audio stack warns on stderr when it finds no sound server. A machine without sound is
// an ordinary place for this app to run, so the probe keeps quiet; later trouble still shows.
// Only the probing thread is hushed: the probe may wait half a minute on a server that does
// not answer, and the rest of the app logs on meanwhile.
thread_local bool probing = false;
QtMessageHandler beforeProbes = nullptr;

void hushProbes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!probing && beforeProbes) beforeProbes(type, context, message);
}

QAudioDevice probeOutput() {
    static std::once_flag installed;
    std::call_once(installed, [] { beforeProbes = qInstallMessageHandler(hushProbes); });
    probing = true;
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    probing = false;
    return device;
}

}  // namespace

DeviceSound::DeviceSound(const QString& directory, const QStringList& assets) {
    for (const QString& asset : assets) {
        const QString file = QDir(directory).filePath(asset + QStringLiteral(".wav"));
        QString error;
        auto pcm = loadWav(file, &error);
        // A cue that cannot be played stays silent: the app is worth more than one sound.
        if (!pcm) {
            debugLog(QStringLiteral("%1 not loaded: %2").arg(file, error));
            continue;
        }
        sounds_.insert(asset, std::make_shared<const Pcm>(std::move(*pcm)));
    }
    // Opened at once: a stream opened on a cue's first play swallows the first moments of it.
    QAudioFormat format;
    format.setSampleRate(Pcm::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = probeOutput();
    if (device.isNull() || !device.isFormatSupported(format)) return;
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(Pcm::kSampleRate / 20 * int(sizeof(qint16)));  // 50 ms: prompt cues
    stream_ = sink_->start();
    feeder_.setInterval(10);
    feeder_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feeder_, &QTimer::timeout, &feeder_, [this] { feed(); });
}

DeviceSound::~DeviceSound() {
    if (sink_) sink_->stop();
}

void DeviceSound::play(const QString& asset) {
    auto pcm = sounds_.value(asset);
    if (!pcm || !stream_) return;
    // A sound server that went away and came back: the output starts again for this cue.
    if (sink_->state() == QAudio::StoppedState) stream_ = sink_->start();
    if (!stream_) return;
    mixer_.start(std::move(pcm));
    idleFeeds_ = 0;
    feed();
    feeder_.start();
}

void DeviceSound::feed() {
    // Keep the device's short buffer full while anything plays, then let it run dry: an idle
    // app sends no silence and wakes no one.
    const qint64 free = sink_->bytesFree() & ~qint64(1);
    if (free > 0) {
        QByteArray chunk(free, Qt::Uninitialized);
        stream_->write(chunk.constData(), mixer_.read(chunk.data(), free));
        idleFeeds_ = 0;
    } else if (++idleFeeds_ >= kMostIdleFeeds || sink_->state() == QAudio::StoppedState) {
        // The device takes nothing more (its sound server stopped or gone): what still plays
        // is dropped rather than fed for ever, and heard seconds late if the server returns.
        mixer_.stopAll();
    }
    if (mixer_.voiceCount() == 0) feeder_.stop();
}

void DeviceSound::stopAll() {
    mixer_.stopAll();
}

// The mark the program looks for before it opens this library (SoundLibraryFile.h): in the
// library's data, under no symbol, so two libraries loaded side by side do not clash.
[[gnu::used]] static const char kBuildMark[] = COLORBOOK_SOUND_LIBRARY_BUILD;

extern "C" Q_DECL_EXPORT Sound* colorbook_device_sound(const QString& directory,
                                                       const QStringList& assets) {
    return new DeviceSound(directory, assets);
}
