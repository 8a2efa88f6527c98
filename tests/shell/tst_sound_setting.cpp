#include <QTest>

#include "Harness.h"
#include "SoundSetting.h"

// The title's speaker: off, no cue reaches the sound device; on, every cue plays as before; the
// choice is kept in its own file and read at the next launch, and a missing or damaged file
// means the sound is on.
class SoundSettingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    QStringList plays() { return h->sound.events.filter(QStringLiteral("play ")); }
    // The same few taps on every launch: each makes a cue when the sound is on.
    void play() {
        QVERIFY(h->tap("btn_mulai"));
        QVERIFY(h->tap("btnkepc_2"));
        QVERIFY(h->chooseShade(37));
        QVERIFY(h->tap("a1"));
        QVERIFY(h->tap("btnok_2"));
    }
    void launch(const QString& folder = {}) {
        h = std::make_unique<Harness>(folder);
        h->launch();
        h->toTitle();
    }
    int speakerFrame() { return static_cast<Clip&>(h->object("btn_suara")).currentFrame(); }

private slots:
    void theSettingAtLaunch_data() {
        QTest::addColumn<QByteArray>("file");  // "-" for none
        QTest::addColumn<bool>("on");
        QTest::newRow("no file") << QByteArray("-") << true;
        QTest::newRow("off") << QByteArray("off") << false;
        QTest::newRow("off, with a newline from a hand edit") << QByteArray("off\n") << false;
        QTest::newRow("on") << QByteArray("on") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("damaged") << QByteArray::fromHex("6fff006666") << true;
        QTest::newRow("a progress value") << QByteArray("0") << true;
    }
    void theSettingAtLaunch() {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        QTemporaryDir folder;
        if (file != "-") {
            QFile written(QDir(folder.path()).filePath(SoundSetting::fileName()));
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(file);
        }
        launch(folder.path());
        QCOMPARE(speakerFrame(), on ? 1 : 2);
        QCOMPARE(plays().isEmpty(), !on);  // the title's balloon
        play();
        // The title's, screen 1's, the pencil's and the swatch's balloons, the region's ring and
        // the failed check's wrong cue.
        QCOMPARE(plays(), on ? (QStringList{"play s_balon", "play s_balon", "play s_balon",
                                            "play s_balon", "play tring", "play woow"})
                             : QStringList{});
    }

    // A tap turns it off and silences what plays; the next launch keeps it off; a tap there
    // turns it on again, for good.
    void theSpeakerTurnsTheSoundOffAcrossARestart() {
        QTemporaryDir folder;
        launch(folder.path());
        QCOMPARE(speakerFrame(), 1);
        h->sound.events.clear();
        QVERIFY(h->tap("btn_suara"));
        QCOMPARE(speakerFrame(), 2);
        QCOMPARE(h->sound.events, QStringList{"stop all"});
        QString error;
        QCOMPARE(h->storage().readAll(SoundSetting::fileName(), &error),
                 std::optional<QByteArray>("off"));
        play();
        QCOMPARE(plays(), QStringList{});

        launch(folder.path());
        QCOMPARE(speakerFrame(), 2);
        play();
        QCOMPARE(plays(), QStringList{});
        QCOMPARE(h->label(), QStringLiteral("pc_2"));
        h->app().timeline().move(QStringLiteral("awal"));
        QVERIFY(h->tap("btn_suara"));
        QCOMPARE(speakerFrame(), 1);
        QCOMPARE(plays(), QStringList{});  // no cue of its own
        QCOMPARE(h->storage().readAll(SoundSetting::fileName(), &error),
                 std::optional<QByteArray>("on"));

        launch(folder.path());
        QCOMPARE(speakerFrame(), 1);
        QCOMPARE(plays(), QStringList{"play s_balon"});
        // It is a file of its own: the progress files hold what they held.
        for (int slot = 1; slot <= 30; ++slot)
            QCOMPARE(h->storage().readAll(QStringLiteral("p%1.txt").arg(slot), &error),
                     std::optional<QByteArray>("0"));
    }
};

QTEST_MAIN(SoundSettingTest)
#include "tst_sound_setting.moc"
