#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "AppFrames.h"
#include "Harness.h"
#include "LogCapture.h"
#include "PictureCatalogue.h"
#include "WatchedStorageCalls.h"

namespace {

// What can go wrong with the private folder, before or during a save.
enum class Fault {
    ReadOnlyFolder,
    ReadOnlyFolderAtFirstStart,
    FolderCannotBeCreated,
    FolderIsAFile,
    FullDisk,
    CrashBeforeTheTemporaryFile,
    CrashAfterTheTemporaryFileIsMade,
    CrashAfterTheTemporaryWrite,
    CrashAfterTheSync,
    CrashAfterTheRename,
    StrayTemporaryFiles,
    FilesReplacedByDirectories,
};

// What a slot's path holds when it holds no file.
const QByteArray kMissing = "<missing>";
const QByteArray kDirectory = "<directory>";
const QByteArray kSparse = "<sparse>";  // a file too large for a test to read back

// The picture whose save meets the fault, and the one a later run completes.
constexpr int kFaulted = 2;
constexpr int kLater = 6;

constexpr uid_t kNobody = 65534;

bool hasHistory(Fault fault) {
    return fault != Fault::ReadOnlyFolderAtFirstStart && fault != Fault::FolderCannotBeCreated &&
           fault != Fault::FolderIsAFile;
}

bool isReadOnly(Fault fault) {
    return fault == Fault::ReadOnlyFolder || fault == Fault::ReadOnlyFolderAtFirstStart ||
           fault == Fault::FolderCannotBeCreated;
}

// The storage's system call that a crash comes just before.
std::optional<QString> crashStep(Fault fault) {
    switch (fault) {
        case Fault::CrashBeforeTheTemporaryFile:
            return QStringLiteral("create temporary");
        case Fault::CrashAfterTheTemporaryFileIsMade:
            return QStringLiteral("write temporary");
        case Fault::CrashAfterTheTemporaryWrite:
            return QStringLiteral("fsync temporary");
        case Fault::CrashAfterTheSync:
            return QStringLiteral("rename");
        case Fault::CrashAfterTheRename:
            return QStringLiteral("open folder");
        default:
            return std::nullopt;
    }
}

// Earlier play: pictures 1 and 3 completed, and the slots past the pictures holding what
// older versions left in them (distinct, so a mix-up between slots shows).
QByteArray historyOf(int slot) {
    if (slot == 1 || slot == 3) return "1";
    if (slot > PictureCatalogue::kPictures) return QByteArray::number(slot * 7);
    return "0";
}

QByteArray onDisk(const QString& folder, int slot) {
    const QString path = QDir(folder).filePath(ProgressStore::fileName(slot));
    if (QFileInfo(path).isDir()) return kDirectory;
    if (QFileInfo(path).size() > qint64(1) << 30) return kSparse;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : kMissing;
}

// The value the title should show for what a slot's path holds.
qint32 valueOf(const QByteArray& held) {
    if (held == kMissing || held == kDirectory || held == kSparse) return 0;
    // Past the read bound a file is refused and counts as not done.
    return held.size() > Storage::kMostReadBytes ? 0 : parseProgress(QString::fromUtf8(held));
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.saving-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Gives the folder's files to nobody, who then runs the app in it (see RunAsNobody).
void giveToNobody(const QString& path) {
    if (::geteuid() != 0) return;
    if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
        qWarning("chown %s: %s", qPrintable(path), std::strerror(errno));
    if (QFileInfo(path).isDir())
        for (const QString& entry : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            giveToNobody(QDir(path).filePath(entry));
}

// Root writes through any permission bits, so a read-only folder only stops somebody else:
// as root the app runs as nobody while the folder is read-only. Only the effective ids
// change; the saved ones bring root back afterwards.
class RunAsNobody {
public:
    explicit RunAsNobody(bool wanted) {
        if (!wanted || ::geteuid() != 0) return;
        if (::setegid(kNobody) != 0) return;
        switched_ = true;
        if (::seteuid(kNobody) != 0) qInfo("cannot switch to the nobody user");
    }
    ~RunAsNobody() {
        if (!switched_) return;
        if (::seteuid(0) != 0 || ::setegid(0) != 0) qFatal("cannot get root back");
    }
    RunAsNobody(const RunAsNobody&) = delete;
    RunAsNobody& operator=(const RunAsNobody&) = delete;

private:
    bool switched_ = false;
};

// A small filesystem of the folder's own, unmounted however the test ends.
class SmallFilesystem {
public:
    explicit SmallFilesystem(const QString& mountPoint) : mountPoint_(mountPoint) {
        QDir().mkpath(mountPoint);
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallFilesystem() {
        if (mounted_) ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    // Takes every free block, as a disk filled by something else.
    void fill() const {
        QFile filler(QDir(mountPoint_).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        while (filler.write(QByteArray(4096, 'x')) > 0) {
        }
    }

private:
    QString mountPoint_;
    bool mounted_ = false;
};

constexpr int kCrashed = 71;
constexpr int kSurvived = 72;

// Lifts what a case did to its folders, so the temporary folder can go however the case ends.
class Restore {
public:
    explicit Restore(QStringList paths) : paths_(std::move(paths)) {}
    ~Restore() {
        for (const QString& path : paths_)
            if (QFileInfo::exists(path))
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    QStringList paths_;
};

}  // namespace

Q_DECLARE_METATYPE(Fault)

// The 30 progress files through the real store and the real app when the folder misbehaves:
// afterwards each holds its last saved value or the one before, and the app plays on.
class StorageFaultsTest : public QObject {
    Q_OBJECT

    struct Outcome {
        QString name;
        int intact;
    };
    QList<Outcome> outcomes_;

    // What each slot held before its last save, and what that save tried to store.
    struct Values {
        std::array<QByteArray, ProgressStore::kSlots> before, attempted;

        void hold(int slot, const QByteArray& content) {
            before[size_t(slot - 1)] = attempted[size_t(slot - 1)] = content;
        }
        void save(int slot, const QByteArray& content) { attempted[size_t(slot - 1)] = content; }
    };

    static void makeHistory(const QString& folder) {
        Harness h(folder);
        h.launch();  // the first start makes the 30 files
        h.toTitle();
        h.app().progress().markCompleted(1);
        h.app().progress().markCompleted(3);
        for (int slot = PictureCatalogue::kPictures + 1; slot <= ProgressStore::kSlots; ++slot)
            h.writeProgress(slot, historyOf(slot));
    }

    // Slots whose file holds its last saved value or the one before it.
    static int countIntact(const QString& folder, const Values& values) {
        int intact = 0;
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot) {
            const QByteArray held = onDisk(folder, slot);
            const bool ok = held == values.before[size_t(slot - 1)] ||
                            held == values.attempted[size_t(slot - 1)];
            if (!ok) qWarning("p%d.txt holds %s", slot, held.left(40).constData());
            intact += ok;
        }
        return intact;
    }

    // The title shows what the files hold: nothing else is read, nothing is lost on the way.
    static void verifyTitleShowsTheFolder(Harness& h, const QString& folder) {
        QCOMPARE(h.label(), QStringLiteral("awal"));
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            QVERIFY2(h.app().progress().indeksp(slot) == valueOf(onDisk(folder, slot)),
                     qPrintable(ProgressStore::fileName(slot)));
    }

    // From the title to the picture's result screen, by the taps a child makes.
    static void toResultScreen(Harness& h, int picture) {
        QVERIFY(h.tap(QStringLiteral("btn_mulai")));
        h.seconds(0.5);
        QVERIFY(h.tap(QStringLiteral("btnkepc_%1").arg(picture)));
        QVERIFY(h.colourByKey(picture));
        QVERIFY(h.tap(QStringLiteral("btnok_%1").arg(picture)));
        QCOMPARE(h.label(), AppFrames::resultLabel(picture));
    }

    // The arrow on the result screen saves the picture; the child moves on whatever happens.
    static void tapOnFromTheResult(Harness& h, int picture) {
        QVERIFY(h.tap(QStringLiteral("btnnexthc_%1").arg(picture)));
        QCOMPARE(h.label(), QStringLiteral("loading1"));  // every picture used here is on pilih1
    }

    // The same tap in a child process that dies at `step` of the save, leaving the folder as a
    // crash there would. The parent finds the tap point, so the child draws nothing new: a
    // forked child must not wait on the drawing threads it did not inherit.
    static void crashOnFromTheResult(Harness& h, int picture, const QString& step) {
        // Past the echo interval of the OK tap that opened the result screen, as a child.
        h.seconds(EchoGuard::kSeconds + 0.1);
        const auto point =
            h.stage().tapPoint(h.object(QStringLiteral("btnnexthc_%1").arg(picture)));
        QVERIFY(point);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::alarm(60);  // a child stuck after all dies, and the parent says so below
            const WatchedStorageCalls crash([&](const QString& call) {
                if (call == step) ::_exit(kCrashed);
                return 0;
            });
            h.stage().press(*point);
            h.stage().release(*point);
            ::_exit(kSurvived);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status),
                 "the child was killed: a crash of its own, or stuck until its alarm");
        QCOMPARE(WEXITSTATUS(status), kCrashed);
    }

    static void verifySaveLogged(const LogCapture& log, int slot, const QString& error) {
        const QString prefix = ProgressStore::fileName(slot) + QStringLiteral(" not saved: ");
        QStringList failures;
        for (const QString& line : log.lines)
            if (line.startsWith(prefix)) failures << line;
        if (error.isEmpty()) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        } else {
            QCOMPARE(failures, QStringList{prefix + error});
        }
    }

    // A case of a table is named by its row, a case of its own by `name`.
    void record(int intact, const char* name = nullptr) {
        outcomes_ << Outcome{QString::fromLatin1(name ? name : QTest::currentDataTag()), intact};
    }

private slots:
    void theProgressOutlivesTheFault_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QByteArray>("saved");       // the faulted picture's file afterwards
        QTest::addColumn<QByteArray>("savedLater");  // the later picture's file afterwards
        QTest::addColumn<QString>("error");          // the log's reason for failed saves
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("a read-only folder keeps every file as it was")
            << Fault::ReadOnlyFolder << QByteArray("0") << QByteArray("0") << denied;
        QTest::newRow("a read-only empty folder at the first start")
            << Fault::ReadOnlyFolderAtFirstStart << kMissing << kMissing << denied;
        QTest::newRow("a folder that cannot be made at the first start")
            << Fault::FolderCannotBeCreated << kMissing << kMissing
            << QStringLiteral("the folder is missing and cannot be made: ") + denied;
        QTest::newRow("a file where the folder should be")
            << Fault::FolderIsAFile << kMissing << kMissing
            << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("a full disk fails the saves and keeps the old values")
            << Fault::FullDisk << QByteArray("0") << QByteArray("0")
            << QString::fromLocal8Bit(std::strerror(ENOSPC));
        QTest::newRow("a crash before the temporary file keeps the old value")
            << Fault::CrashBeforeTheTemporaryFile << QByteArray("0") << QByteArray("1")
            << QString();
        QTest::newRow("a crash once the temporary file exists keeps the old value")
            << Fault::CrashAfterTheTemporaryFileIsMade << QByteArray("0") << QByteArray("1")
            << QString();
        QTest::newRow("a crash after the temporary write keeps the old value")
            << Fault::CrashAfterTheTemporaryWrite << QByteArray("0") << QByteArray("1")
            << QString();
        QTest::newRow("a crash after the sync keeps the old value")
            << Fault::CrashAfterTheSync << QByteArray("0") << QByteArray("1") << QString();
        QTest::newRow("a crash after the rename keeps the new value")
            << Fault::CrashAfterTheRename << QByteArray("1") << QByteArray("1") << QString();
        QTest::newRow("stray temporary files are cleared at start-up")
            << Fault::StrayTemporaryFiles << QByteArray("1") << QByteArray("1") << QString();
        QTest::newRow("files replaced by directories stay and the rest saves")
            << Fault::FilesReplacedByDirectories << kDirectory << QByteArray("1")
            << QString::fromLocal8Bit(std::strerror(EISDIR));
    }
    void theProgressOutlivesTheFault() {
        QFETCH(Fault, fault);
        QFETCH(QByteArray, saved);
        QFETCH(QByteArray, savedLater);
        QFETCH(QString, error);

        QTemporaryDir base;
        QVERIFY(base.isValid());
        // Traversable by nobody, whom the read-only cases run as when the test runs as root.
        QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther |
                                               QFile::ReadGroup | QFile::ExeGroup);
        QString folder = base.filePath(QStringLiteral("Colorbook"));
        std::unique_ptr<SmallFilesystem> small;
        if (fault == Fault::FullDisk) {
            small = std::make_unique<SmallFilesystem>(base.filePath(QStringLiteral("small")));
            if (small->mounted()) folder = base.filePath(QStringLiteral("small/Colorbook"));
        }
        const Restore restore({folder, base.path()});
        std::optional<WatchedStorageCalls> noSpace;  // a full disk where none can be mounted

        Values values;
        if (hasHistory(fault)) makeHistory(folder);
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            values.hold(slot, hasHistory(fault) ? historyOf(slot) : kMissing);

        const auto fileOf = [&](int slot) {
            return QDir(folder).filePath(ProgressStore::fileName(slot));
        };
        const QFileDevice::Permissions readOnly =
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        switch (fault) {
            case Fault::ReadOnlyFolderAtFirstStart:
                QVERIFY(QDir().mkpath(folder));
                [[fallthrough]];
            case Fault::ReadOnlyFolder:
                giveToNobody(folder);
                QFile::setPermissions(folder, readOnly);
                break;
            case Fault::FolderCannotBeCreated:
                QFile::setPermissions(base.path(), readOnly);
                break;
            case Fault::FolderIsAFile:
                QVERIFY(writeFile(folder, "not a folder"));
                break;
            case Fault::FullDisk:
                if (small->mounted()) {
                    small->fill();
                } else {
                    qInfo(
                        "no small filesystem can be mounted here: the disk runs out of space "
                        "through the storage's watched system calls instead");
                    noSpace.emplace([](const QString& call) {
                        return call == QStringLiteral("write temporary") ? ENOSPC : 0;
                    });
                }
                break;
            case Fault::StrayTemporaryFiles:
                // Saves cut short in earlier runs: a whole new value, an empty one, junk. None
                // of them counts: a cut-short save may not have reached the disk whole.
                QVERIFY(writeFile(fileOf(4) + QStringLiteral(".saving-Ab12Cd"), "1"));
                QVERIFY(writeFile(fileOf(9) + QStringLiteral(".saving-000000"), ""));
                QVERIFY(writeFile(fileOf(20) + QStringLiteral(".saving-zzzzzz"), "\x01\x02"));
                break;
            case Fault::FilesReplacedByDirectories:
                for (int slot : {kFaulted, 9}) {
                    QVERIFY(QFile::remove(fileOf(slot)));
                    QVERIFY(QDir().mkpath(fileOf(slot) + QStringLiteral("/inside")));
                    values.hold(slot, kDirectory);
                }
                break;
            default:
                break;
        }

        {
            const RunAsNobody nobody(isReadOnly(fault));
            const QString probe = fault == Fault::FolderCannotBeCreated ? base.path() : folder;
            if (isReadOnly(fault) &&
                ::faccessat(AT_FDCWD, QFile::encodeName(probe).constData(), W_OK, AT_EACCESS) == 0)
                QSKIP(::geteuid() == 0
                          ? "running as root, which writes through permission bits, and unable "
                            "to switch to the nobody user (uid 65534) here"
                          : "this filesystem lets the folder be written whatever its permissions");

            // The run that meets the fault.
            {
                Harness h(folder);
                LogCapture log;
                h.launch();
                h.toTitle();
                verifyTitleShowsTheFolder(h, folder);
                toResultScreen(h, kFaulted);
                values.save(kFaulted, "1");
                if (const auto step = crashStep(fault)) {
                    crashOnFromTheResult(h, kFaulted, *step);
                    // Between making the temporary file and the rename, it is left behind.
                    const bool midway = step != QStringLiteral("create temporary") &&
                                        step != QStringLiteral("open folder");
                    QCOMPARE(leftovers(folder).size(), midway ? 1 : 0);
                } else {
                    tapOnFromTheResult(h, kFaulted);
                    verifySaveLogged(log, kFaulted, error);
                }
            }
            QCOMPARE(onDisk(folder, kFaulted), saved);
            QCOMPARE(countIntact(folder, values), ProgressStore::kSlots);
            values.hold(kFaulted, saved);

            // A later run on the same folder, the fault still there where it lasts.
            {
                Harness h(folder);
                LogCapture log;
                h.launch();
                QCOMPARE(leftovers(folder), QStringList{});
                h.toTitle();
                verifyTitleShowsTheFolder(h, folder);
                toResultScreen(h, kLater);
                values.save(kLater, "1");
                tapOnFromTheResult(h, kLater);
                verifySaveLogged(log, kLater, savedLater == "1" ? QString() : error);
            }
        }
        QCOMPARE(onDisk(folder, kLater), savedLater);
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            if (slot != kLater)
                QVERIFY2(onDisk(folder, slot) == values.before[size_t(slot - 1)],
                         qPrintable(ProgressStore::fileName(slot)));
        const int intact = countIntact(folder, values);
        record(intact);
        QCOMPARE(intact, ProgressStore::kSlots);
    }

    void aLargeFileLoadsByItsParseOrIsRefused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("value");
        QTest::addColumn<qint64>("sparse");    // a hole of this many bytes after the content
        const qsizetype size = 64 * 1024 - 2;  // "0x" and this fill the read bound exactly
        QTest::newRow("1 then 64 kB of spaces") << ("1" + QByteArray(size, ' ')) << 1 << 0ll;
        QTest::newRow("64 kB of zeros then 1") << (QByteArray(size, '0') + "1") << 1 << 0ll;
        QTest::newRow("1 then 64 kB of zeros wraps to 0")
            << ("1" + QByteArray(size, '0')) << 0 << 0ll;
        QTest::newRow("0x and 64 kB of f wraps to -1")
            << ("0x" + QByteArray(size, 'f')) << -1 << 0ll;
        QTest::newRow("1 then 64 kB that is not UTF-8")
            << ("1" + QByteArray(size, '\xff')) << 1 << 0ll;
        // Past the bound a file is refused, not read: a read of part of it could give a value
        // the whole does not hold.
        QTest::newRow("1 then 4 MB of spaces is refused")
            << ("1" + QByteArray(4 << 20, ' ')) << 0 << 0ll;
        QTest::newRow("1 then a 2 GB hole is refused at once")
            << QByteArray("1") << 0 << (qint64(2) << 30);
    }
    void aLargeFileLoadsByItsParseOrIsRefused() {
        QFETCH(QByteArray, content);
        QFETCH(int, value);
        QFETCH(qint64, sparse);
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("Colorbook"));
        makeHistory(folder);
        Values values;
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            values.hold(slot, historyOf(slot));
        for (int slot : {kFaulted, 20}) {
            QString error;
            QVERIFY2(Storage(folder).write(ProgressStore::fileName(slot), content, &error),
                     qPrintable(error));
            if (sparse) {
                QFile file(QDir(folder).filePath(ProgressStore::fileName(slot)));
                QVERIFY(file.resize(content.size() + sparse));
            }
            values.hold(slot, sparse ? kSparse : content);
        }

        Harness h(folder);
        h.launch();
        QElapsedTimer timer;
        timer.start();
        h.toTitle();
        QImage screen(Stage::kDesignWidth, Stage::kDesignHeight,
                      QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&screen);
        h.stage().render(painter, screen.size());  // as the window draws it
        painter.end();
        qInfo("to the title with two files of %lld bytes, drawn: %lld ms", qint64(content.size()),
              timer.elapsed());
        QCOMPARE(h.app().progress().indeksp(kFaulted), value);
        QCOMPARE(h.app().progress().indeksp(20), value);
        verifyTitleShowsTheFolder(h, folder);
        toResultScreen(h, kFaulted);
        values.save(kFaulted, "1");
        tapOnFromTheResult(h, kFaulted);

        QCOMPARE(onDisk(folder, kFaulted), QByteArray("1"));
        QVERIFY(onDisk(folder, 20) == (sparse ? kSparse : content));  // never printed: large
        const int intact = countIntact(folder, values);
        record(intact);
        QCOMPARE(intact, ProgressStore::kSlots);
    }

    void aFolderRemovedMidRunIsMadeAgainByTheSave() {
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("Colorbook"));
        makeHistory(folder);
        {
            Harness h(folder);
            LogCapture log;
            h.launch();
            h.toTitle();
            toResultScreen(h, kFaulted);
            QVERIFY(QDir(folder).removeRecursively());  // deleted from outside mid-run
            tapOnFromTheResult(h, kFaulted);
            verifySaveLogged(log, kFaulted, QString());
        }
        QCOMPARE(onDisk(folder, kFaulted), QByteArray("1"));
        Harness h(folder);
        h.launch();  // the files the deletion took come back as "0"
        h.toTitle();
        QCOMPARE(h.app().progress().indeksp(kFaulted), 1);
        QCOMPARE(h.app().progress().indeksp(1), 0);
        QCOMPARE(onDisk(folder, 1), QByteArray("0"));
        QCOMPARE(leftovers(folder), QStringList{});
        // What the deletion took comes back as "0"; the save made after it is kept.
        Values values;
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            values.hold(slot, slot == kFaulted ? "1" : "0");
        const int intact = countIntact(folder, values);
        record(intact, "the folder deleted mid-run is made again by the save");
        QCOMPARE(intact, ProgressStore::kSlots);
    }

    void aCopyStartingWhileAnotherSavesLosesNothing() {
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("Colorbook"));
        makeHistory(folder);
        int toParent[2], toChild[2];
        QVERIFY(::pipe(toParent) == 0 && ::pipe(toChild) == 0);
        const pid_t other = ::fork();
        QVERIFY(other >= 0);
        if (other == 0) {
            // Another copy of the app, saving a completion; its save stops just before the
            // rename until this copy has started on the same folder.
            ::alarm(60);
            const Storage storage(folder);
            storage.removeLeftovers();
            // A lost pipe lets the save go on at once; the test then finds its wait was not kept.
            const WatchedStorageCalls pause([&](const QString& call) {
                char byte = 0;
                [[maybe_unused]] const bool held = call == QStringLiteral("rename") &&
                                                   ::write(toParent[1], "r", 1) == 1 &&
                                                   ::read(toChild[0], &byte, 1) == 1;
                return 0;
            });
            QString error;
            const bool saved = storage.write(ProgressStore::fileName(kFaulted), "1", &error);
            ::_exit(saved ? kSurvived : kCrashed);
        }
        char byte = 0;
        QCOMPARE(::read(toParent[0], &byte, 1), ssize_t(1));  // the other copy is mid-save
        {
            Harness h(folder);
            LogCapture log;
            h.launch();
            QCOMPARE(leftovers(folder).size(), 1);  // the other copy's save under way stays
            h.toTitle();
            toResultScreen(h, kLater);
            tapOnFromTheResult(h, kLater);
            verifySaveLogged(log, kLater, QString());
        }
        QCOMPARE(::write(toChild[1], "g", 1), ssize_t(1));
        int status = 0;
        QCOMPARE(::waitpid(other, &status, 0), other);
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == kSurvived,
                 "the other copy's save failed");
        QCOMPARE(onDisk(folder, kFaulted), QByteArray("1"));
        QCOMPARE(onDisk(folder, kLater), QByteArray("1"));
        QCOMPARE(leftovers(folder), QStringList{});
        Values values;
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            values.hold(slot, historyOf(slot));
        values.hold(kFaulted, "1");
        values.hold(kLater, "1");
        const int intact = countIntact(folder, values);
        record(intact, "a second process starting while the first is mid-save: both saves kept");
        QCOMPARE(intact, ProgressStore::kSlots);
    }

    void copiesStartedTogetherKeepTheirLocksAndSaves() {
        // Rounds of three copies started at one moment on one folder, each saving into a slot
        // of its own while the others start; in each round one dies mid-save, leaving its
        // temporary file for the next round to find. A folder of many other files makes a
        // start's listing long, as a user's folder may.
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("Colorbook"));
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < 20000; ++i)
            QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("other-%1").arg(i)), ""));
        constexpr int kRounds = 60, kCopies = 3;
        int unlocked = 0, lost = 0;
        for (int round = 1; round <= kRounds; ++round) {
            int barrier[2];
            QVERIFY(::pipe(barrier) == 0);
            std::array<pid_t, kCopies> copies{};
            for (int copy = 0; copy < kCopies; ++copy) {
                const QByteArray slot = QByteArray::number(copy + 1);
                const QByteArray value = QByteArray::number(round);
                const QByteArray fate = copy == round % kCopies ? "die" : "live";
                const QByteArray fd = QByteArray::number(barrier[0]);
                const QByteArray where = QFile::encodeName(folder);
                const char* argv[] = {
                    STORAGE_COPY,     where.constData(), slot.constData(), value.constData(),
                    fate.constData(), fd.constData(),    nullptr};
                copies[size_t(copy)] = ::fork();
                QVERIFY(copies[size_t(copy)] >= 0);
                if (copies[size_t(copy)] == 0) {
                    ::close(barrier[1]);
                    ::execv(STORAGE_COPY, const_cast<char**>(argv));
                    ::_exit(3);
                }
            }
            ::close(barrier[0]);
            QCOMPARE(::write(barrier[1], "go!", kCopies), ssize_t(kCopies));  // all at once
            ::close(barrier[1]);
            for (int copy = 0; copy < kCopies; ++copy) {
                int status = 0;
                QCOMPARE(::waitpid(copies[size_t(copy)], &status, 0), copies[size_t(copy)]);
                QVERIFY(WIFEXITED(status));
                const bool dies = copy == round % kCopies;
                const int code = WEXITSTATUS(status);
                unlocked += code == 10;
                if (dies) {
                    QVERIFY2(code == 71 || code == 10, qPrintable(QString::number(code)));
                    continue;
                }
                QVERIFY2(code == 0 || code == 10 || code == 11, qPrintable(QString::number(code)));
                const bool saved = onDisk(folder, copy + 1) == QByteArray::number(round);
                lost += !saved;
                if (!saved) qWarning("round %d: copy %d's save is lost", round, copy + 1);
            }
        }
        qInfo("%d copies in %d rounds: %d without their lock, %d saves lost", kRounds * kCopies,
              kRounds, unlocked, lost);
        QCOMPARE(unlocked, 0);
        QCOMPARE(lost, 0);
        // What the last copy to die left is there, unless a copy of its round started after it
        // died and, finding it a leftover, rightly took it; alone on the folder, a copy takes it.
        QVERIFY(leftovers(folder).size() <= 1);
        const Storage alone(folder);
        alone.removeLeftovers();
        QCOMPARE(leftovers(folder), QStringList{});
    }

    void cleanupTestCase() {
        // For reliability reports: the cases run and how many of the 30 files each left intact.
        const QString path = qEnvironmentVariable("COLORBOOK_RELIABILITY_JSON");
        if (path.isEmpty()) return;
        QJsonArray names, intact;
        for (const Outcome& outcome : outcomes_) {
            names << outcome.name;
            intact << outcome.intact;
        }
        const QJsonObject summary{{QStringLiteral("storage_cases"), int(outcomes_.size())},
                                  {QStringLiteral("cases"), names},
                                  {QStringLiteral("files_intact"), intact}};
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(summary).toJson());
    }
};

QTEST_MAIN(StorageFaultsTest)
#include "tst_storage_faults.moc"
