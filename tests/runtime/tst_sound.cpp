#include <QTemporaryDir>
#include <QTest>

#include "AudioMixer.h"
#include "Cues.h"
#include "DeviceSound.h"
#include "LogCapture.h"

// Each play is its own voice from the start, voices mix, stop all ends them; a machine
// without an audio device stays silent and quiet.
class SoundTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<const Pcm> tone(std::initializer_list<qint16> samples) {
        return std::make_shared<const Pcm>(Pcm{samples});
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

    void theShippedSoundsLoad() {
        for (const QString& asset : cueAssets()) {
            QString error;
            const auto pcm = loadWav(QStringLiteral(":/assets/sounds/%1.wav").arg(asset), &error);
            QVERIFY2(pcm, qPrintable(asset + ": " + error));
            const double seconds = double(pcm->samples.size()) / Pcm::kSampleRate;
            QVERIFY2(seconds > 0.1 && seconds < 3.0, qPrintable(asset));
        }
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
        for (const QString& asset : cueAssets())
            QFile::copy(QStringLiteral(":/assets/sounds/%1.wav").arg(asset),
                        dir.filePath(asset + ".wav"));
        QFile bad(dir.filePath(QStringLiteral("tring.wav")));
        QFile::setPermissions(bad.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(bytes);
        bad.close();
        LogCapture log;
        DeviceSound sound(dir.path(), cueAssets());
        QCOMPARE(log.lines, QStringList{bad.fileName() + " not loaded: " + problem});
        sound.play(QStringLiteral("tring"));  // silence, and nothing more said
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
        {
            DeviceSound sound(QStringLiteral(":/assets/sounds"), cueAssets());
            for (int round = 0; round < 3; ++round)
                for (const QString& asset : cueAssets()) sound.play(asset);
            sound.stopAll();
            QTest::qWait(50);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
};

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
