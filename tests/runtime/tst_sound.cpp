#include <QTemporaryDir>
#include <QTest>

#include "LogCapture.h"
#include "sound/AudioMixer.h"
#include "sound/DeviceSound.h"

// Each play is its own voice from the start, voices mix, stop all ends them; a machine
// without an audio device stays silent and quiet.
class SoundTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<const Pcm> tone(std::initializer_list<qint16> samples) {
        return std::make_shared<const Pcm>(Pcm{samples});
    }
    static QStringList assets() { return {QStringLiteral("low"), QStringLiteral("high")}; }
    // A folder holding a short tone, in the shipped format, for each of `assets()`.
    static void writeTones(const QTemporaryDir& dir) {
        for (const QString& asset : assets()) {
            QByteArray samples;
            for (int i = 0; i < 4410; ++i) {
                const qint16 sample =
                    qint16((i % 100 < 50 ? 1 : -1) * (asset == "low" ? 3000 : 6000));
                samples.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
            }
            QFile file(dir.filePath(asset + ".wav"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(wavHeader(quint32(samples.size())) + samples);
        }
    }
    static QByteArray wavHeader(quint32 dataBytes) {
        QByteArray header;
        auto u32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i) header.append(char((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](quint16 v) { header.append(char(v & 0xff)).append(char(v >> 8)); };
        header.append("RIFF");
        u32(36 + dataBytes);
        header.append("WAVEfmt ");
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(Pcm::kSampleRate);
        u32(Pcm::kSampleRate * 2);
        u16(2);
        u16(16);
        header.append("data");
        u32(dataBytes);
        return header;
    }
    static std::vector<qint16> pull(AudioMixer& mixer, int count) {
        std::vector<qint16> out(static_cast<size_t>(count));
        const qint64 got = mixer.read(reinterpret_cast<char*>(out.data()), count * 2);
        out.resize(size_t(got / 2));
        return out;
    }

private slots:
    void overlappingPlaysMixFromTheirOwnStart() {
        AudioMixer mixer;
        mixer.start(tone({100, 200, 300, 400}));
        QCOMPARE(pull(mixer, 2), (std::vector<qint16>{100, 200}));
        mixer.start(tone({100, 200, 300, 400}));  // the same cue again while it still plays
        QCOMPARE(mixer.voiceCount(), 2);
        QCOMPARE(pull(mixer, 4), (std::vector<qint16>{400, 600, 300, 400}));
        QCOMPARE(mixer.voiceCount(), 0);
        QCOMPARE(pull(mixer, 2), (std::vector<qint16>{0, 0}));  // silence, never an end
    }

    void loudSumsClipInsteadOfWrapping() {
        AudioMixer mixer;
        for (int i = 0; i < 10; ++i) mixer.start(tone({20000, -20000}));
        QCOMPARE(pull(mixer, 2), (std::vector<qint16>{32767, -32768}));
    }

    void stopAllEndsEveryVoice() {
        AudioMixer mixer;
        mixer.start(tone({1, 1, 1}));
        mixer.start(tone({2, 2, 2}));
        mixer.stopAll();
        QCOMPARE(pull(mixer, 3), (std::vector<qint16>{0, 0, 0}));
    }

    void aBadSoundFileIsNamedAndStaysSilent_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QByteArray stereo(
            "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 36);
        QTest::newRow("not a WAV file") << QByteArray("hello") << "not a RIFF/WAVE file";
        QTest::newRow("stereo") << stereo << "format is not PCM 16-bit mono 44100 Hz";
    }
    void aBadSoundFileIsNamedAndStaysSilent() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        writeTones(dir);
        QFile bad(dir.filePath(QStringLiteral("high.wav")));
        QFile::setPermissions(bad.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(bytes);
        bad.close();
        LogCapture log;
        DeviceSound sound(dir.path(), assets());
        QCOMPARE(log.lines, QStringList{bad.fileName() + " not loaded: " + problem});
        sound.play(QStringLiteral("high"));  // silence, and nothing more said
        QCOMPARE(log.lines.size(), 1);
    }

    void playsWithoutComplaintWhateverTheDevice() {
        // On a machine without sound this is the whole contract: no crash and not one line.
        static QStringList messages;
        messages.clear();
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
                messages << QString::fromLatin1(c.category) + ": " + m;
            });
        QTemporaryDir dir;
        writeTones(dir);
        {
            DeviceSound sound(dir.path(), assets());
            for (int round = 0; round < 3; ++round)
                for (const QString& asset : assets()) sound.play(asset);
            sound.stopAll();
            QTest::qWait(50);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
};

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
