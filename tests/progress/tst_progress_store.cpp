#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "Harness.h"
#include "LogCapture.h"

// The 30 progress files through the real app: created at first start, read at every title
// entry, saved atomically when a picture is completed.
class ProgressStoreTest : public QObject {
    Q_OBJECT

    static QByteArray onDisk(Harness& h, int slot) {
        QFile file(h.storage().pathOf(ProgressStore::fileName(slot)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void putOnDisk(Harness& h, int slot, const QByteArray& bytes) {
        QString error;
        QVERIFY2(h.storage().write(ProgressStore::fileName(slot), bytes, &error),
                 qPrintable(error));
    }
    static QStringList entries(Harness& h) {
        return QDir(h.storageDirectory())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("1 then a line end") << "1\n" << 1;
        QTest::newRow("a space then 1") << " 1" << 1;
        QTest::newRow("tabs and line ends then 1") << "\t\r\n 1" << 1;
        QTest::newRow("a leading zero is not octal") << "010" << 10;
        QTest::newRow("01") << "01" << 1;
        QTest::newRow("1 then letters") << "1abc" << 1;
        QTest::newRow("only letters") << "abc" << 0;
        QTest::newRow("-1") << "-1" << -1;
        QTest::newRow("+7") << "+7" << 7;
        QTest::newRow("a lone sign") << "-" << 0;
        QTest::newRow("hex 0x1F") << "0x1F" << 31;
        QTest::newRow("hex 0Xff") << "0Xff" << 255;
        QTest::newRow("0x with no hex digit") << "0xg" << 0;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("wraps past 32 bits") << "4294967297" << 1;
        QTest::newRow("2^31 wraps negative") << "2147483648" << -2147483647 - 1;
        QTest::newRow("arabic-indic digits are no digits") << QString::fromUtf8("\u0661") << 0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(parseProgress(text), value);
    }

    void aFirstStartCreatesThirtyZeroFilesQuietly() {
        Harness h;
        LogCapture log;
        h.launch();
        QCOMPARE(log.lines, QStringList{});
        QCOMPARE(entries(h).size(), 30);
        for (int slot = 1; slot <= 30; ++slot) QCOMPARE(onDisk(h, slot), QByteArray("0"));
        h.toTitle();
        for (int slot = 1; slot <= 30; ++slot) {
            QCOMPARE(h.app().progress().indeksp(slot), 0);
            QCOMPARE(h.app().progress().txtp(slot).text(), QStringLiteral("0"));
            QVERIFY(!h.app().progress().txtp(slot).visible());  // a mirror, not for the child
        }
    }

    void aLaterStartTouchesNoFileAndSaysSo() {
        Harness first;
        first.launch();
        putOnDisk(first, 7, "garbage");
        Harness h(first.storageDirectory());
        LogCapture log;
        h.launch();
        QCOMPARE(log.lines.size(), 30);
        QCOMPARE(log.lines.first(), QStringLiteral("data p1 sudah ada"));
        QCOMPARE(log.lines.last(), QStringLiteral("data p30 sudah ada"));
        QCOMPARE(onDisk(h, 7), QByteArray("garbage"));  // present counts; it is not repaired
        QFile::remove(h.storage().pathOf(QStringLiteral("p12.txt")));
        Harness third(first.storageDirectory());
        third.launch();
        QCOMPARE(onDisk(third, 12), QByteArray("0"));  // removed from outside: back as "0"
    }

    void theTitleLoadsWhatTheFilesHold_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("mirror");
        QTest::newRow("empty") << QByteArray("") << 0 << "";
        QTest::newRow("1 and a line end") << QByteArray("1\n") << 1 << "1\n";
        QTest::newRow("a space and 1") << QByteArray(" 1") << 1 << " 1";
        QTest::newRow("01") << QByteArray("01") << 1 << "01";
        QTest::newRow("1 and letters keeps the letters") << QByteArray("1abc") << 1 << "1abc";
        QTest::newRow("only letters") << QByteArray("abc") << 0 << "abc";
        QTest::newRow("-1") << QByteArray("-1") << -1 << "-1";
        QTest::newRow("0x1F") << QByteArray("0x1F") << 31 << "0x1F";
        QTest::newRow("2") << QByteArray("2") << 2 << "2";
        QTest::newRow("UTF-8 text")
            << QByteArray("1 \xc3\xa9") << 1 << QString::fromUtf8("1 \u00e9");
    }
    void theTitleLoadsWhatTheFilesHold() {
        QFETCH(QByteArray, content);
        QFETCH(int, value);
        QFETCH(QString, mirror);
        Harness h;
        h.launch();
        putOnDisk(h, 1, content);
        putOnDisk(h, 20, content);
        h.toTitle();
        for (int slot : {1, 20}) {
            QCOMPARE(h.app().progress().indeksp(slot), value);
            QCOMPARE(h.app().progress().txtp(slot).text(), mirror);
            QCOMPARE(onDisk(h, slot), content);  // loading never writes
        }
    }

    void anUnreadableFileCountsAsNotDoneAndTheRestLoads() {
        Harness h;
        h.launch();
        putOnDisk(h, 4, "1");
        putOnDisk(h, 6, "1");
        QFile::remove(h.storage().pathOf(QStringLiteral("p5.txt")));
        QVERIFY(QDir(h.storageDirectory()).mkdir(QStringLiteral("p5.txt")));  // not a file at all
        LogCapture log;
        h.toTitle();
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines.first().startsWith(QStringLiteral("p5.txt not read: ")),
                 qPrintable(log.lines.first()));
        QCOMPARE(h.app().progress().indeksp(4), 1);
        QCOMPARE(h.app().progress().indeksp(5), 0);
        QCOMPARE(h.app().progress().txtp(5).text(), QString());
        QCOMPARE(h.app().progress().indeksp(6), 1);
        QCOMPARE(h.label(), QStringLiteral("awal"));  // the title's entry went on
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
    }

    void completingAPictureLeavesExactlyOne() {
        Harness h;
        h.launch();
        putOnDisk(h, 3, "0 and a much longer old content");
        h.toTitle();
        ProgressStore& store = h.app().progress();
        store.markCompleted(3);
        QCOMPARE(onDisk(h, 3), QByteArray("1"));
        QCOMPARE(store.indeksp(3), 1);
        QCOMPARE(store.txtp(3).text(), QStringLiteral("1"));
        store.markCompleted(3);
        QCOMPARE(onDisk(h, 3), QByteArray("1"));
        QCOMPARE(entries(h).size(), 30);  // no temporary file left behind
        for (int slot = 13; slot <= 30; ++slot) QCOMPARE(onDisk(h, slot), QByteArray("0"));
    }

    void aFailedSaveIsLoggedAndTheAppGoesOn() {
        Harness h;
        h.launch();
        h.toTitle();
        ProgressStore& store = h.app().progress();
        QVERIFY(QDir(h.storageDirectory()).removeRecursively());  // the folder is gone
        LogCapture log;
        store.markCompleted(2);
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines.first().startsWith(QStringLiteral("p2.txt not saved: ")),
                 qPrintable(log.lines.first()));
        QCOMPARE(store.indeksp(2), 1);  // the child's work still counts for this run
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
        QCOMPARE(static_cast<Clip&>(h.object(QStringLiteral("btnkepc_2"))).currentFrame(), 2);
    }

    void aCrashBetweenWriteAndRenameKeepsTheOldValue() {
        Harness first;
        first.launch();
        QString error;
        // The save of picture 3 died after its new content was synced, before the rename.
        QVERIFY(!first.storage().writeTemporary(QStringLiteral("p3.txt"), "1", &error).isEmpty());
        QCOMPARE(entries(first).size(), 31);
        Harness h(first.storageDirectory());
        h.launch();
        QCOMPARE(entries(h).size(), 30);  // the leftover is gone
        h.toTitle();
        QCOMPARE(h.app().progress().indeksp(3), 0);
        QCOMPARE(onDisk(h, 3), QByteArray("0"));
    }
};

QTEST_MAIN(ProgressStoreTest)
#include "tst_progress_store.moc"
