/*
 * Tests sound layer by layer: the mixer fed with samples by hand, DeviceSound reading WAV files
 * from a temporary folder, BackgroundSound driving a device on its own thread, and
 * deviceSoundFrom() loading the device from a shared library. For the thread tests a fake device
 * records its calls and can block, and semaphores tell the test how far a call has got. Failures
 * are expected as exact log lines, so each LogCapture is made just before the step it watches.
 */
#include <sys/stat.h>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include "LogCapture.h"
#include "sound/AudioMixer.h"
#include "sound/BackgroundSound.h"
#include "sound/DeviceSound.h"
#include "sound/DeviceSoundLibrary.h"

namespace {

// A device on the sound's thread that says what reached it, and can be held inside a call
// as a sound server that stopped answering holds it.
struct Device : Sound {
    // Held through a shared_ptr by the test and the device, so the test can still read it after
    // letting go of the sound that owns the device. The mutex guards `calls` and `holding`.
    struct Shared {
        QMutex mutex;
        QStringList calls;
        // `entered` counts the calls that were recorded, `leave` lets a held call go on, and
        // `called` counts the calls that have finished.
        QSemaphore entered, leave, called;
        bool holding = false;
    };
    explicit Device(std::shared_ptr<Shared> shared) : shared(std::move(shared)) {}
    void play(const QString& asset) override { take(QStringLiteral("play ") + asset); }
    void stopAll() override { take(QStringLiteral("stop all")); }
    void take(const QString& call) {
        bool hold;
        {
            const QMutexLocker lock(&shared->mutex);
            shared->calls << call;
            // The flag is copied so that the lock is gone before the wait below. Waiting with the
            // mutex held would block callsOf() and the test's own change of `holding`.
            hold = shared->holding;
        }
        shared->entered.release();
        if (hold) shared->leave.acquire();
        shared->called.release();
    }
    std::shared_ptr<Shared> shared;
};

// Returns a copy made under the lock, as the sound's thread may still be adding calls.
QStringList callsOf(Device::Shared& shared) {
    const QMutexLocker lock(&shared.mutex);
    return shared.calls;
}

}  // namespace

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
            // 4410 samples at 44100 Hz last a tenth of a second. The sign changes every 50
            // samples, which makes a square wave of 441 Hz.
            for (int i = 0; i < 4410; ++i) {
                const qint16 sample =
                    qint16((i % 100 < 50 ? 1 : -1) * (asset == "low" ? 3000 : 6000));
                // WAV samples are stored low byte first, whatever the machine: 3000, or 0x0BB8, is
                // written as B8 0B.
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
        // The RIFF size counts everything after itself: 36 further bytes of header and the
        // samples. A tone of 8820 bytes gives 8856.
        u32(36 + dataBytes);
        header.append("WAVEfmt ");
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(Pcm::kSampleRate);
        // Bytes per second, then bytes per sample frame, then bits per sample. With one channel of
        // 16 bits a frame is 2 bytes, so these follow from each other and change together.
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
        // read() counts bytes, two to a sample. The vector shrinks to what was delivered, so a
        // short read fails the comparison by its length.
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
        // The first voice goes on with 300 and 400 while the second starts at 100 and 200, giving
        // 400 and 600; then the second plays its 300 and 400 alone.
        QCOMPARE(pull(mixer, 4), (std::vector<qint16>{400, 600, 300, 400}));
        QCOMPARE(mixer.voiceCount(), 0);
        QCOMPARE(pull(mixer, 2), (std::vector<qint16>{0, 0}));  // silence, never an end
    }

    void loudSumsClipInsteadOfWrapping() {
        AudioMixer mixer;
        for (int i = 0; i < 10; ++i) mixer.start(tone({20000, -20000}));
        // Ten voices add up to 200000, which must stop at 32767; kept to 16 bits by wrapping it
        // would come out as 3392.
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
        // The length is given because the literal contains NUL bytes; without it the array would
        // end after "RIFF".
        QByteArray stereo(
            "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 36);
        QTest::newRow("not a WAV file") << QByteArray("hello") << "not a RIFF/WAVE file";
        QTest::newRow("stereo") << stereo << "format is not PCM 16-bit mono 44100 Hz";
    }
    void aBadSoundFileIsNamedAndStaysSilent() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // Both tones are written whole and then one is overwritten, so the other loads and the log
        // holds a single line.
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

    void playsBeforeTheDeviceOpensAreDropped() {
        auto shared = std::make_shared<Device::Shared>();
        // Declared before the sound, and so destroyed after it, as the factory uses it by
        // reference on the sound's thread.
        QSemaphore opening;
        BackgroundSound sound([&] {
            opening.acquire();  // the sound server is slow to answer
            return std::make_unique<Device>(shared);
        });
        QVERIFY(!sound.isOpen());
        sound.play(QStringLiteral("early"));
        sound.stopAll();
        opening.release();
        QTRY_VERIFY(sound.isOpen());
        sound.play(QStringLiteral("late"));
        QVERIFY(shared->called.tryAcquire(1, 10000));
        // Neither the early play nor the stop all may turn up: calls made before the device opens
        // are dropped, not kept for later.
        QCOMPARE(callsOf(*shared), QStringList{"play late"});
    }

    void aStuckDeviceNeverHoldsUpTheCaller() {
        auto shared = std::make_shared<Device::Shared>();
        auto sound =
            std::make_unique<BackgroundSound>([&] { return std::make_unique<Device>(shared); });
        QTRY_VERIFY(sound->isOpen());
        {
            const QMutexLocker lock(&shared->mutex);
            shared->holding = true;
        }
        sound->play(QStringLiteral("first"));
        // Once the first call is inside the device it no longer waits its turn, so the plays that
        // follow have the whole allowance of pending calls to fill.
        QVERIFY(shared->entered.tryAcquire(1, 10000));  // the thread is inside the server now
        // A child hammering: each play returns; what the thread cannot take is dropped.
        for (int i = 0; i < 100; ++i) sound->play(QStringLiteral("more"));
        sound->stopAll();
        {
            LogCapture log;
            sound.reset();  // bounded even with the thread stuck
            QCOMPARE(log.lines, QStringList{"the sound device did not close in 1000 ms"});
        }
        // The server answers again: what was sent before the cap reaches the device.
        {
            // The flag is cleared before the held call is let go. Otherwise the next pending call
            // would be held as well, and the single release below frees only one.
            const QMutexLocker lock(&shared->mutex);
            shared->holding = false;
        }
        shared->leave.release();
        QVERIFY(shared->called.tryAcquire(1 + BackgroundSound::kMostPending, 10000));
        const QStringList calls = callsOf(*shared);
        // The first play and the pending ones account for every call, so the stop all sent after
        // the cap was reached is not among them.
        QCOMPARE(calls.size(), 1 + BackgroundSound::kMostPending);
        QCOMPARE(calls.count(QStringLiteral("play more")), BackgroundSound::kMostPending);
    }

    void aDamagedLibraryMeansSilenceAndOneLine_data() {
        // What to do to the library: "cut N" keeps N bytes, or drops bytes from the end if N is
        // negative; the other words each pick a branch in the test.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        QTest::newRow("cut to 4 KB") << "cut 4096"
                                     << "cut short";
        QTest::newRow("cut by its last byte") << "cut -1"
                                              << "cut short";
        QTest::newRow("empty") << "cut 0"
                               << "too short for a library";
        QTest::newRow("a text file") << "text"
                                     << "not a shared library of this machine";
        QTest::newRow("a pipe with no writer") << "fifo"
                                               << "not a regular file";
        QTest::newRow("a folder") << "folder"
                                  << "not a regular file";
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
        QTest::newRow("of another build") << "other build"
                                          << "the library of another build";
        QTest::newRow("a factory that makes nothing") << "null factory"
                                                      << "it made no sound device";
    }
    void aDamagedLibraryMeansSilenceAndOneLine() {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libcolorbook-sound.so"));
        QFile real(QStringLiteral(SOUND_LIBRARY));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QByteArray bytes = real.readAll();
        if (damage.startsWith(QStringLiteral("cut "))) {
            // What follows "cut " is the number: "cut -1" gives -1 and keeps all but the last
            // byte.
            const int keep = damage.mid(4).toInt();
            bytes.truncate(keep < 0 ? bytes.size() + keep : keep);
        } else if (damage == QStringLiteral("text")) {
            // Long enough to get past the length check that the empty row meets, so that the
            // content is what gets refused.
            bytes = QByteArray(200, 'x');  // a script or a page of text
        } else if (damage == QStringLiteral("other build")) {
            const QByteArray mark = "colorbook-sound-build-";
            const qsizetype at = bytes.indexOf(mark);
            QVERIFY(at >= 0);
            // The 32 characters after the mark are overwritten in place. The file keeps its length
            // and structure, and only the build it names is different.
            for (qsizetype i = at + mark.size(); i < at + mark.size() + 32; ++i) bytes[i] = 'x';
        } else if (damage == QStringLiteral("null factory")) {
            QFile null(QStringLiteral(NULL_SOUND_LIBRARY));
            QVERIFY(null.open(QIODevice::ReadOnly));
            bytes = null.readAll();
        }
        if (damage == QStringLiteral("fifo")) {
            // Opening a pipe for reading blocks while it has no writer, so this row would hang if
            // the path were opened that way before its type was known.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (damage == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (damage != QStringLiteral("missing")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QTemporaryDir sounds;
        // The tones are all there, so no line about a missing sound file can join the one
        // expected.
        writeTones(sounds);
        LogCapture log;
        QVERIFY(!deviceSoundFrom({path}, sounds.path(), assets()));
        QCOMPARE(log.lines, QStringList{"no sound: " + path + ": " + why});
    }

    void theLibraryOfThisBuildGivesTheDevice() {
        QTemporaryDir sounds;
        writeTones(sounds);
        LogCapture log;
        // The folder holds only the tones, so this first path does not exist and the search has to
        // go on to the second.
        const QString missing = sounds.filePath(QStringLiteral("libcolorbook-sound.so"));
        // Looked for in order; the first that loads is taken.
        const auto device =
            deviceSoundFrom({missing, QStringLiteral(SOUND_LIBRARY)}, sounds.path(), assets());
        QVERIFY(device);
        QVERIFY(dynamic_cast<DeviceSound*>(device.get()));
        // The path that was passed over is not reported, since a later one gave a device.
        QCOMPARE(log.lines, QStringList{});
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
            // The inner scope destroys the sound while the handler is still installed, so anything
            // said on closing is caught too.
            DeviceSound sound(dir.path(), assets());
            for (int round = 0; round < 3; ++round)
                for (const QString& asset : assets()) sound.play(asset);
            sound.stopAll();
            // Runs the event loop for a moment, so that messages that come late are counted.
            QTest::qWait(50);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
};

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
