#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "LogCapture.h"
#include "sound/BackgroundSound.h"
#include "sound/DeviceSoundLibrary.h"

// The sound server takes the app's connection and never says a word, as one stopped with
// SIGSTOP does: the window's side never waits for it.
class StalledSoundServerTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    int server_ = -1;

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        const QByteArray path = QFile::encodeName(home_.filePath(QStringLiteral("native")));
        server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        QVERIFY(server_ >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(server_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Connections wait in the backlog, taken by the kernel, never read.
        QCOMPARE(::listen(server_, 16), 0);
        // Where a PulseAudio or PipeWire client looks for its server.
        qputenv("PULSE_SERVER", "unix:" + path);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home_.path()));
        qputenv("HOME", QFile::encodeName(home_.path()));
    }

    void theWindowsSideNeverWaits() {
        QTemporaryDir sounds;
        LogCapture log;
        auto sound = std::make_unique<BackgroundSound>(
            [&] { return deviceSoundFrom({QStringLiteral(SOUND_LIBRARY)}, sounds.path(), {}); });
        // Every call returns at once though the device never opens.
        for (int i = 0; i < 200; ++i) sound->play(QStringLiteral("s_balon"));
        sound->stopAll();
        QVERIFY(!sound->isOpen());
        const QString notYet =
            QStringLiteral("no sound yet: the sound device has not opened in 1000 ms");
        QTRY_VERIFY_WITH_TIMEOUT(log.linesNow().contains(notYet), 10000);
        // The app ends though the device is still stuck opening.
        sound.reset();
        QCOMPARE(log.linesNow(),
                 (QStringList{notYet, "the sound device did not close in 1000 ms"}));
        // It was our server the device was stuck on; the connection stays open, unanswered,
        // to the end, as a stopped server's does.
        const int connection = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC);
        QVERIFY2(connection >= 0, "the audio stack never came to the server");
    }
};

QTEST_MAIN(StalledSoundServerTest)
#include "tst_stalled_sound_server.moc"
