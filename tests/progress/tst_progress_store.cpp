/*
 * Runs the app through the harness on a storage folder and compares three views of a progress
 * slot: the bytes on disk, the number from indeksp() and the text from txtp(). A typical case
 * launches, which creates the missing files, changes some from outside with putOnDisk(), and only
 * then calls toTitle(), whose entry loads them into the store. A second Harness given the first
 * one's folder plays a later start on the same files. Log lines are compared as whole lists in
 * most cases, so an extra line fails a test as surely as a missing one. Cases that run out of file
 * handles do so in a forked child and report back by exit status.
 */
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstring>

#include "Harness.h"
#include "LogCapture.h"

// The 30 progress files through the real app: created at first start, read at every title
// entry, saved atomically when a picture is completed.
class ProgressStoreTest : public QObject {
    Q_OBJECT

    static QByteArray onDisk(Harness& h, int slot) {
        // Reads past the store, so a test sees the bytes and not what the app remembers. A file
        // that cannot be opened gives "<missing>", which stays distinct from the empty array of an
        // empty file.
        QFile file(h.storage().pathOf(ProgressStore::fileName(slot)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void putOnDisk(Harness& h, int slot, const QByteArray& bytes) {
        // QVERIFY2 returns from this helper only: on a failed write the test is marked as failed,
        // but its caller runs on.
        QString error;
        QVERIFY2(h.storage().write(ProgressStore::fileName(slot), bytes, &error),
                 qPrintable(error));
    }
    // Hidden entries count too, so a leftover temporary file shows up even if its name starts with
    // a dot.
    static QStringList entries(Harness& h) {
        return QDir(h.storageDirectory())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    // The rules the rows pin down: leading white space is skipped, one sign may follow, then
    // decimal or 0x digits up to the first character that is none. No digits at all give 0, and a
    // value too large keeps its low 32 bits.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("1 then a line end") << "1\n" << 1;
        QTest::newRow("a space then 1") << " 1" << 1;
        QTest::newRow("tabs and line ends then 1") << "\t\r\n 1" << 1;
        // Read as octal this would be 8.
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
        // The text is 2^32 + 1, so the low 32 bits leave 1.
        QTest::newRow("wraps past 32 bits") << "4294967297" << 1;
        // Only the sign bit is set, which is the lowest int. It is written as a subtraction
        // because 2147483648 does not fit an int, and the column takes exactly an int.
        QTest::newRow("2^31 wraps negative") << "2147483648" << -2147483647 - 1;
        // Unicode classes U+0661 as a decimal digit, so a parser built on QChar::isDigit() would
        // wrongly accept it.
        QTest::newRow("arabic-indic digits are no digits") << QString::fromUtf8("\u0661") << 0;
        QTest::newRow("a byte-order mark is no white space")
            << (QChar(0xfeff) + QStringLiteral("1")) << 0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(parseProgress(text), value);
    }

    void aFirstStartCreatesThirtyZeroFilesQuietly() {
        Harness h;
        // Capturing starts before the launch, so the lines of the start-up itself are caught.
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
        // One line for each file found, in slot order. The garbage in p7 earns the same line as
        // the rest, since only presence is looked at.
        QCOMPARE(log.lines.size(), 30);
        QCOMPARE(log.lines.first(), QStringLiteral("data p1 sudah ada"));
        QCOMPARE(log.lines.last(), QStringLiteral("data p30 sudah ada"));
        QCOMPARE(onDisk(h, 7), QByteArray("garbage"));  // present counts; it is not repaired
        QFile::remove(h.storage().pathOf(QStringLiteral("p12.txt")));
        Harness third(first.storageDirectory());
        third.launch();
        QCOMPARE(onDisk(third, 12), QByteArray("0"));  // removed from outside: back as "0"
    }

    // The mirror is the file's whole text decoded as UTF-8, while the value is only what the parse
    // makes of it, so "1abc" gives 1 beside "1abc".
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
        QTest::newRow("a byte-order mark then 1 is no number, and the mirror keeps the mark")
            << QByteArray(
                   "\xef\xbb\xbf"
                   "1")
            << 0 << (QChar(0xfeff) + QStringLiteral("1"));
        // One digit and 65535 spaces make 65536 bytes, the largest size still read; the "large"
        // row of the next test is one byte longer.
        QTest::newRow("a file at the read bound loads by its parse")
            << (QByteArray("1") + QByteArray(64 * 1024 - 1, ' ')) << 1
            << (QStringLiteral("1") + QString(64 * 1024 - 1, ' '));
    }
    void theTitleLoadsWhatTheFilesHold() {
        QFETCH(QByteArray, content);
        QFETCH(int, value);
        QFETCH(QString, mirror);
        Harness h;
        h.launch();
        // Written after the launch, which creates the files, and before the title, whose entry
        // reads them.
        putOnDisk(h, 1, content);
        putOnDisk(h, 20, content);
        h.toTitle();
        for (int slot : {1, 20}) {
            QCOMPARE(h.app().progress().indeksp(slot), value);
            QCOMPARE(h.app().progress().txtp(slot).text(), mirror);
            QCOMPARE(onDisk(h, slot), content);  // loading never writes
        }
    }

    // inPlace picks what stands where p5.txt was: a leading slash makes it the target of a link,
    // any other word names a branch of the test. The reason is the exact end of the log line.
    void anUnreadableFileCountsAsNotDoneAndTheRestLoads_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder"
                                  << "not a regular file";
        // A plain blocking open of a pipe for reading waits for a writer, so a loader that did
        // that would hang here.
        QTest::newRow("a pipe no one writes to, read without waiting") << "fifo"
                                                                       << "not a regular file";
        QTest::newRow("a link to an endless device") << "/dev/zero"
                                                     << "not a regular file";
        QTest::newRow("a link to the empty device") << "/dev/null"
                                                    << "not a regular file";
        // A socket's path cannot be opened at all, so the reason is the system's own error text
        // and not the store's remark on the kind of file.
        QTest::newRow("a socket") << "socket"
                                  << "No such device or address";
        QTest::newRow("a file one byte past the read bound") << "large"
                                                             << "larger than 65536 bytes";
        QTest::newRow("a sparse file of 2 GB, not read at all") << "sparse"
                                                                << "larger than 65536 bytes";
    }
    void anUnreadableFileCountsAsNotDoneAndTheRestLoads() {
        QFETCH(QString, inPlace);
        QFETCH(QString, reason);
        Harness h;
        h.launch();
        // The neighbours on both sides hold "1", which shows that the bad slot 5 neither undoes
        // the slot before it nor stops the load before the one after.
        putOnDisk(h, 4, "1");
        putOnDisk(h, 5, "1");
        putOnDisk(h, 6, "1");
        const QString path = h.storage().pathOf(QStringLiteral("p5.txt"));
        const QByteArray native = QFile::encodeName(path);
        // The name must be free first: mkdir, mkfifo, link and bind all refuse a path that exists.
        QVERIFY(QFile::remove(path));
        if (inPlace == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (inPlace == "fifo") {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (inPlace.startsWith('/')) {
            if (!QFileInfo::exists(inPlace)) QSKIP("no such device here");
            QVERIFY(QFile::link(inPlace, path));
        } else if (inPlace == "socket") {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path is a short fixed array. Refusing an equal size too keeps room for the
            // closing zero, which the zeroed struct already holds.
            if (native.size() >= qsizetype(sizeof address.sun_path)) QSKIP("path too long");
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            // Binding is what creates the socket's entry in the folder, and the entry stays after
            // the descriptor is closed.
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (inPlace == "large") QVERIFY(file.write("1" + QByteArray(64 * 1024, ' ')) > 0);
            // Resizing sets the length without writing data, so the file claims 2 GiB at almost no
            // cost. The cast comes before the shift because 2 << 30 overflows an int.
            if (inPlace == "sparse") QVERIFY(file.resize(qint64(2) << 30));
        }
        LogCapture log;
        h.toTitle();
        QCOMPARE(log.lines, QStringList{QStringLiteral("p5.txt not read: ") + reason});
        QCOMPARE(h.app().progress().indeksp(4), 1);
        QCOMPARE(h.app().progress().indeksp(5), 0);
        QCOMPARE(h.app().progress().txtp(5).text(), QString());
        QCOMPARE(h.app().progress().indeksp(6), 1);
        QCOMPARE(h.label(), QStringLiteral("awal"));  // the title's entry went on
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
    }

    // A shortage of handles says nothing about the file, so unlike an unreadable file, which
    // counts as 0, the slot keeps the value of the earlier load. That load must succeed first,
    // hence toTitle() before the fork.
    void shortOfFileHandlesASlotKeepsWhatItShowed() {
        Harness h;
        h.launch();
        putOnDisk(h, 1, "1");
        putOnDisk(h, 3, "1");
        h.toTitle();
        QCOMPARE(h.app().progress().indeksp(1), 1);
        // Short of handles in a child of its own: the process's other threads (GLib's among
        // them) may open a handle at any moment, and must not meet the lowered limit.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child works on its own copy of the app's memory. It leaves by _exit, so no
        // destructor of the copied harness runs, and its exit status carries the verdict: 0 for
        // all well, 2 for a missing log line, 3 for a lost value.
        if (child == 0) {
            ::alarm(60);
            LogCapture log;
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            // New descriptors must be numbered below the limit, and 0 to 2 are the standard
            // streams. Handles already open stay usable.
            limit.rlim_cur = 3;  // something else has taken every handle the process may open
            ::setrlimit(RLIMIT_NOFILE, &limit);
            ProgressStore& store = h.app().progress();
            store.loadProgress();  // as the title's entry does
            const bool kept = store.indeksp(1) == 1 && store.indeksp(2) == 0 &&
                              store.indeksp(3) == 1 && store.txtp(3).text() == QLatin1String("1");
            const bool said =
                log.lines.count(QStringLiteral("p1.txt not read: Too many open files")) == 1;
            ::_exit(kept && said ? 0 : kept ? 2 : 3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // False when a signal ended the child, as the alarm does if the load hangs for 60 seconds.
        QVERIFY2(WIFEXITED(status), "the child was killed");
        QVERIFY2(WEXITSTATUS(status) != 3, "a slot that could not be read lost what it showed");
        QVERIFY2(WEXITSTATUS(status) != 2, "the unread slot was not logged once");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // Before any load there is no earlier value to keep, and p1 does hold "1". Showing it as not
    // done would be wrong, so the process must end with status 1 and a single line on stderr.
    void shortOfFileHandlesAtTheFirstLoadTheAppEndsInOneLine() {
        Harness h;
        h.launch();
        putOnDisk(h, 1, "1");
        // Carries the child's stderr to the parent, since the message is written as the process
        // ends.
        int err[2];
        QVERIFY(::pipe(err) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::alarm(60);
            ::dup2(err[1], STDERR_FILENO);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 3;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            h.app().progress().loadProgress();  // as the title's entry does
            ::_exit(0);                         // went on as if nothing were done: the parent fails
        }
        ::close(err[1]);
        int status = 0;
        // The output is read only after the child has ended, so it has to fit in the pipe's
        // buffer.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QByteArray said;
        char buffer[512];
        // The read returns 0 only once every write end is closed, which is why the parent closed
        // its own copy above; with it open this loop would never end.
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
        ::close(err[0]);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1);
        QByteArrayList lines;  // the log's lines of files found go to stderr too
        for (const QByteArray& line : said.split('\n'))
            if (line.startsWith("colorbook: ")) lines << line;
        QCOMPARE(lines, QByteArrayList{"colorbook: p1.txt cannot be read: Too many open files"});
    }

    void completingAPictureLeavesExactlyOne() {
        Harness h;
        h.launch();
        // Longer than the new content on purpose: writing over it without truncating would leave
        // "1 and a much longer old content".
        putOnDisk(h, 3, "0 and a much longer old content");
        h.toTitle();
        ProgressStore& store = h.app().progress();
        store.markCompleted(3);
        QCOMPARE(onDisk(h, 3), QByteArray("1"));
        QCOMPARE(store.indeksp(3), 1);
        QCOMPARE(store.txtp(3).text(), QStringLiteral("1"));
        // A second completion must leave "1", neither counting up nor adding to the file.
        store.markCompleted(3);
        QCOMPARE(onDisk(h, 3), QByteArray("1"));
        QCOMPARE(entries(h).size(), 30);  // no temporary file left behind
        for (int slot = 13; slot <= 30; ++slot) QCOMPARE(onDisk(h, slot), QByteArray("0"));
    }

    void aSaveAfterTheFolderWentAwayIsKeptOrLogged_data() {
        QTest::addColumn<bool>("replacedByAFile");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("a folder deleted is made again and the save kept")
            << false << QByteArray("1") << QStringList{};
        QTest::newRow("a file in the folder's place fails the save, logged")
            << true << QByteArray("<missing>")
            << QStringList{QStringLiteral("p2.txt not saved: Not a directory")};
    }
    void aSaveAfterTheFolderWentAwayIsKeptOrLogged() {
        QFETCH(bool, replacedByAFile);
        QFETCH(QByteArray, saved);
        QFETCH(QStringList, log);
        Harness h;
        h.launch();
        h.toTitle();
        ProgressStore& store = h.app().progress();
        // Removed only after the title has loaded the slots, so the save is the first to meet the
        // missing folder.
        QVERIFY(QDir(h.storageDirectory()).removeRecursively());  // the folder is gone
        if (replacedByAFile) {
            // With a plain file at the folder's path, any path below it fails with "Not a
            // directory"; onDisk() then gives "<missing>" as well.
            QFile file(h.storageDirectory());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        LogCapture capture;
        store.markCompleted(2);
        QCOMPARE(capture.lines, log);
        QCOMPARE(onDisk(h, 2), saved);
        QCOMPARE(store.indeksp(2), 1);  // the child's work still counts for this run
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
        // Frame 2 on the button of picture 2 has to come from the value in memory, as in the
        // second row nothing reached the disk.
        QCOMPARE(static_cast<Clip&>(h.object(QStringLiteral("btnkepc_2"))).currentFrame(), 2);
        if (replacedByAFile) QVERIFY(QFile::remove(h.storageDirectory()));
    }

    void aCrashBetweenWriteAndRenameKeepsTheOldValue() {
        // Declared outside the inner block so that the folder outlives the first harness and the
        // second one starts on what it left.
        QTemporaryDir folder;
        {
            Harness first(folder.path());
            first.launch();
            QString error;
            // The save of picture 3 died after its new content was synced, before the rename.
            QVERIFY(
                !first.storage().writeTemporary(QStringLiteral("p3.txt"), "1", &error).isEmpty());
            // The 30 progress files and the one temporary file.
            QCOMPARE(entries(first).size(), 31);
        }
        Harness h(folder.path());
        h.launch();
        QCOMPARE(entries(h).size(), 30);  // the leftover is gone
        h.toTitle();
        // The rename never happened, so p3.txt still holds the "0" of the first start, and the
        // next start drops the unfinished "1" instead of adopting it.
        QCOMPARE(h.app().progress().indeksp(3), 0);
        QCOMPARE(onDisk(h, 3), QByteArray("0"));
    }
};

QTEST_MAIN(ProgressStoreTest)
#include "tst_progress_store.moc"
