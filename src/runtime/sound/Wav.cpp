/*
 * Walks the RIFF chunks in file order up to the first data chunk that follows an accepted fmt
 * chunk, and copies its samples out. Other chunks are skipped, and so is a data chunk that comes
 * before the format.
 */
#include "sound/Wav.h"

#include <QFile>
#include <QtEndian>

namespace {

quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

}  // namespace

std::optional<Pcm> loadWav(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const char* data = bytes.constData();
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("not a RIFF/WAVE file");
        return std::nullopt;
    }
    bool formatOk = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(data + at + 4);
        const qsizetype body = at + 8;
        // A chunk claiming more bytes than remain ends the walk, so the reads below stay inside
        // the buffer.
        if (body + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            formatOk = u16(data + body) == 1 && u16(data + body + 2) == 1 &&
                       u32(data + body + 4) == quint32(Pcm::kSampleRate) &&
                       u16(data + body + 14) == 16;
            if (!formatOk) {
                *error = QStringLiteral("format is not PCM 16-bit mono 44100 Hz");
                return std::nullopt;
            }
        } else if (id == "data" && formatOk) {
            Pcm pcm;
            // An odd last byte is dropped: size 7 gives 3 samples.
            pcm.samples.resize(size_t(size / 2));
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = qint16(u16(data + body + 2 * qsizetype(i)));
            return pcm;
        }
        // Chunks are padded to an even length that size does not count: a 5-byte body at 20 puts
        // the next chunk at 26.
        at = body + size + (size & 1);
    }
    *error =
        formatOk ? QStringLiteral("no data chunk") : QStringLiteral("no fmt chunk before the data");
    return std::nullopt;
}
