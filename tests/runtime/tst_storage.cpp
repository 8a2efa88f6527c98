/*
 * Runs Storage against real temporary folders and checks what the disk holds afterwards: contents,
 * stray files, error texts and, in three tests, the system calls themselves. Each test builds its
 * own folder and Storage, so they share nothing but the process environment, which the folder-rule
 * test changes and puts back. A WatchedStorageCalls object records the calls made during its life,
 * or makes a chosen one fail. Two tests depend on the rights of the user running them: the
 * read-only one is skipped for root, the full-disk one wherever a tmpfs cannot be mounted.
 */
#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "WatchedStorageCalls.h"
#include "storage/Storage.h"

// Atomic writes into the private folder: the old content survives anything short of success.
class StorageTest : public QObject {
    Q_OBJECT

    static QByteArray contentOf(const QString& path) {
        // The marker keeps a file that cannot be opened apart from an empty one, so a lost file
        // fails a comparison with its own text.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Hidden files are listed too, so a temporary whose name starts with a dot still counts as a
    // stray. QDir sorts by name, which lets the tests compare whole lists.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void theFolderFollowsTheXdgRules_data() {
        QTest::addColumn<QByteArray>("home");  // "<unset>" for none
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("folder");  // "~" for the password database's home
        QTest::newRow("the home's data folder") << QByteArray("/home/ana") << QByteArray("<unset>")
                                                << "/home/ana/.local/share/Colorbook";
        // The value ends in a slash and the expected folder has just one: /srv/data/ gives
        // /srv/data/Colorbook.
        QTest::newRow("an absolute XDG_DATA_HOME")
            << QByteArray("/home/ana") << QByteArray("/srv/data/") << "/srv/data/Colorbook";
        QTest::newRow("a relative XDG_DATA_HOME is ignored")
            << QByteArray("/home/ana") << QByteArray("data") << "/home/ana/.local/share/Colorbook";
        QTest::newRow("an empty XDG_DATA_HOME is ignored")
            << QByteArray("/home/ana") << QByteArray("") << "/home/ana/.local/share/Colorbook";
        QTest::newRow("HOME unset: the password database's home")
            << QByteArray("<unset>") << QByteArray("<unset>") << "~/.local/share/Colorbook";
        QTest::newRow("a relative HOME: the password database's home")
            << QByteArray("ana") << QByteArray("<unset>") << "~/.local/share/Colorbook";
    }
    void theFolderFollowsTheXdgRules() {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, folder);
        // qgetenv gives an empty array both for an unset variable and for an empty one, so the two
        // flags below remember which it was.
        const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
        const bool hadHome = qEnvironmentVariableIsSet("HOME");
        const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // Unset and empty are separate cases here, as the rows for XDG_DATA_HOME show, so the
        // marker removes the variable instead of setting it to an empty value.
        auto set = [](const char* name, const QByteArray& value) {
            if (value == "<unset>")
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("HOME", home);
        set("XDG_DATA_HOME", dataHome);
        // The folder is asked for while the changed environment holds, and the environment is put
        // back before the first check: a failing check returns from the function at once and would
        // leave the later tests with a false HOME.
        const QString found = Storage::defaultDirectory();
        set("HOME", hadHome ? savedHome : QByteArray("<unset>"));
        set("XDG_DATA_HOME", hadData ? savedData : QByteArray("<unset>"));
        const passwd* user = ::getpwuid(::getuid());
        QVERIFY(user);
        // Only the rows that expect the password database's home contain a tilde; the others pass
        // through unchanged. The replacement works on a copy because it changes the string in
        // place.
        QCOMPARE(found, QString(folder).replace(QStringLiteral("~"),
                                                QString::fromLocal8Bit(user->pw_dir)));
    }

    // The order is what makes a save durable: the data on the disk before the name points at
    // it, and the folder's entry on the disk before the save reports success.
    void aSaveMakesItsSystemCallsInTheOrderThatKeepsItDurable() {
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        // Made after the Storage, so the list holds the calls of this one write and nothing from
        // the construction.
        const WatchedStorageCalls watched;
        QVERIFY(storage.write(QStringLiteral("p1.txt"), "1", &error));
        QCOMPARE(watched.calls(),
                 (QStringList{"create temporary", "write temporary", "fsync temporary", "rename",
                              "open folder", "fsync folder"}));
    }

    // A creation waits for no disk (start-up makes thirty of them) and never replaces a file.
    void aCreationLinksItsTemporaryInPlace() {
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        const WatchedStorageCalls watched;
        // A link fails when the name is already taken, where a rename would replace the file; that
        // is what lets a creation lose to a file that appeared first. The unlink then drops the
        // temporary's own name, and no fsync is among the calls.
        QVERIFY(storage.create(QStringLiteral("p1.txt"), "0", &error));
        QCOMPARE(watched.calls(),
                 (QStringList{"create temporary", "write temporary", "link", "unlink"}));
    }

    // One row for each call of a successful save, in the same order as the durability test expects
    // them, so that each step gets its turn to fail.
    void aSaveFailingAtAnyCallKeepsTheOldContentAndSaysWhy_data() {
        QTest::addColumn<QString>("call");
        for (const char* call : {"create temporary", "write temporary", "fsync temporary", "rename",
                                 "open folder", "fsync folder"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }
    void aSaveFailingAtAnyCallKeepsTheOldContentAndSaysWhy() {
        QFETCH(QString, call);
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        // The old content is saved before the failures begin, so there is something to keep.
        QVERIFY(storage.write(QStringLiteral("p1.txt"), "0", &error));
        {
            // The hook is given the name of each call: an errno makes that call fail, 0 lets it
            // through. The block ends the watcher's life, and with it the failures, before the
            // results are checked.
            const WatchedStorageCalls failing(
                [&](const QString& made) { return made == call ? EIO : 0; });
            QVERIFY(!storage.write(QStringLiteral("p1.txt"), "1", &error));
        }
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EIO)));
        // Once renamed the new content stands, but the save was not known to be on the disk.
        const bool renamed = call.endsWith(QStringLiteral("folder"));
        // The rename is the dividing line: a failure at "fsync temporary" or at the rename itself
        // leaves "0", while one at "open folder" or "fsync folder" comes after it and leaves "1",
        // though write returned false both times.
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p1.txt"))),
                 QByteArray(renamed ? "1" : "0"));
        // Whichever call failed, the temporary is gone as well, without any call to
        // removeLeftovers.
        QCOMPARE(filesIn(dir.path()), QStringList{"p1.txt"});
    }

    void writesExactlyTheBytesAndLeavesNothingElse() {
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        QVERIFY(storage.write(QStringLiteral("p1.txt"), "0123456789", &error));
        // The second content is shorter on purpose: written over the old bytes without cutting the
        // file, it would leave "1123456789" instead of "1".
        QVERIFY(storage.write(QStringLiteral("p1.txt"), "1", &error));
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p1.txt"))), QByteArray("1"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p1.txt"});
        QVERIFY(storage.exists(QStringLiteral("p1.txt")));
        QCOMPARE(storage.readAll(QStringLiteral("p1.txt"), &error), std::optional<QByteArray>("1"));
    }

    void aWriteCutShortKeepsTheOldContent() {
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        QVERIFY(storage.write(QStringLiteral("p3.txt"), "0", &error));
        // The process dies after the new content is on disk but before the rename.
        QVERIFY(!storage.writeTemporary(QStringLiteral("p3.txt"), "1", &error).isEmpty());
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p3.txt"))), QByteArray("0"));
        // The two files are p3.txt and its finished temporary. removeLeftovers must take the
        // second and leave the first, whose content is the last completed save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        storage.removeLeftovers();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p3.txt"});
    }

    void aVanishedFolderIsMadeAgainByTheNextWrite() {
        QTemporaryDir dir;
        const Storage storage(dir.path() + QStringLiteral("/private"));
        QString error;
        QVERIFY(QDir(storage.directory()).removeRecursively());  // the folder vanished
        // Reading does not bring the folder back: it gives no value and sets the error. Only the
        // write that follows makes the folder again.
        QVERIFY(!storage.readAll(QStringLiteral("p1.txt"), &error));
        QVERIFY2(error.contains(QStringLiteral("No such file")), qPrintable(error));
        QVERIFY2(storage.write(QStringLiteral("p1.txt"), "1", &error), qPrintable(error));
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p1.txt"))), QByteArray("1"));
    }

    void failuresAreReportedNotHidden() {
        QTemporaryDir dir;
        const Storage storage(dir.path() + QStringLiteral("/private"));
        QString error;
        QVERIFY(QDir(storage.directory()).removeRecursively());
        // Opening the file for writing creates it under the folder's own path, so nothing can be
        // made beneath that path, and both write and create must pass on the system's text for it.
        QFile file(storage.directory());  // a file where the folder was
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(!storage.write(QStringLiteral("p1.txt"), "1", &error));
        QCOMPARE(error, QStringLiteral("Not a directory"));
        QVERIFY(!storage.create(QStringLiteral("p1.txt"), "0", &error));
        QCOMPARE(error, QStringLiteral("Not a directory"));
    }

    void aCreationKeepsWhatAppearedMeanwhile() {
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        QVERIFY(storage.create(QStringLiteral("p2.txt"), "0", &error));
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p2.txt"))), QByteArray("0"));
        // Another copy saved a completion between this copy's look and its creation.
        QVERIFY(storage.write(QStringLiteral("p3.txt"), "1", &error));
        // A name already taken counts as success: create returns true and leaves the "1" alone, so
        // a true result does not mean that the file holds the content passed in.
        QVERIFY(storage.create(QStringLiteral("p3.txt"), "0", &error));
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p3.txt"))), QByteArray("1"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"p2.txt", "p3.txt"}));
    }

    void leftoversOfAnotherCopyAtWorkStay() {
        QTemporaryDir dir;
        auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(); };
        {
            // A copy counts as at work from its removeLeftovers call until its Storage is
            // destroyed. The block ends the lives of both first and second, so the Storage made
            // after it finds no other copy in the folder.
            const Storage first(dir.path());
            first.removeLeftovers();  // this copy works in the folder from now on
            QString error;
            QVERIFY(!first.writeTemporary(QStringLiteral("p3.txt"), "1", &error).isEmpty());
            const Storage second(dir.path());
            second.removeLeftovers();  // a second copy starts while the first saves
            QCOMPARE(files(), 1);
        }
        const Storage alone(dir.path());  // the first copy is gone: what it left is a leftover
        alone.removeLeftovers();
        QCOMPARE(files(), 0);
    }

    void aReadOnlyFolderFailsTheWrite() {
        if (::geteuid() == 0) QSKIP("running as root: a read-only folder does not stop root");
        QTemporaryDir dir;
        const Storage storage(dir.path());
        QString error;
        QVERIFY(storage.write(QStringLiteral("p1.txt"), "0", &error));
        // The owner may still list and enter the folder but not make files in it. A save needs a
        // new temporary there, so it fails even though p1.txt itself stays writable.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!storage.write(QStringLiteral("p1.txt"), "1", &error));
        // Write permission returns so that QTemporaryDir can delete the folder at the end.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(contentOf(storage.pathOf(QStringLiteral("p1.txt"))), QByteArray("0"));
    }

    void aFullDiskFailsTheWriteAndKeepsTheOldContent() {
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath(QStringLiteral("small"));
        QDir().mkpath(mountPoint);
        // A file system of 64 KiB of its own fills up quickly and leaves the real disk alone.
        if (QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}) != 0)
            QSKIP("cannot mount a small tmpfs here (needs root and mount rights)");
        const Storage storage(mountPoint);
        QString error;
        QVERIFY(storage.write(QStringLiteral("p1.txt"), "0", &error));
        QFile filler(storage.pathOf(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Fills the space in blocks of 4096 bytes until a write fails. The file is unbuffered, so
        // each block reaches the file system at once and the lack of room shows in the return
        // value.
        while (filler.write(QByteArray(4096, 'x')) > 0) {
        }
        filler.close();
        // The new content needs room beside the old one, which stays in place until the rename.
        const bool saved = storage.write(QStringLiteral("p1.txt"), QByteArray(8192, '1'), &error);
        // Everything the checks need is read before the unmount, and the checks come after it, so
        // a failing one cannot leave the tmpfs mounted. The filler had to be closed first, as an
        // open file keeps a file system busy.
        const QByteArray after = contentOf(storage.pathOf(QStringLiteral("p1.txt")));
        const QStringList left = QDir(mountPoint).entryList(QDir::Files | QDir::Hidden);
        QProcess::execute(QStringLiteral("umount"), {mountPoint});
        QVERIFY(!saved);
        QVERIFY2(error.contains(QStringLiteral("space")), qPrintable(error));
        QCOMPARE(after, QByteArray("0"));
        QCOMPARE(left, (QStringList{"filler", "p1.txt"}));
    }
};

// Written out instead of using QTEST_MAIN so that the application name is set before any test
// runs; the folders expected above end in it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Colorbook"));  // as the program does
    StorageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storage.moc"
