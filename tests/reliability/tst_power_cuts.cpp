#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ProgressStore.h"
#include "display/TextField.h"
#include "storage/Storage.h"
#include "storage/StorageCalls.h"

namespace {

// What the storage asked of the file system, in order, with the names it named.
struct Call {
    enum Kind { MakeFolder, Create, Write, SyncFile, SyncFolder, Rename, Link, Unlink } kind;
    QString path, to;  // to: of a rename or link
    QByteArray bytes;  // of a write
};

std::vector<Call>* recording = nullptr;
StorageCalls systemCalls;
std::map<int, QString> pathOfFd;  // the temporary files and folders the storage has open

int recordMakeTemporary(char* pattern) {
    const int fd = systemCalls.makeTemporary(pattern);
    if (fd >= 0) {
        pathOfFd[fd] = QFile::decodeName(pattern);
        recording->push_back({Call::Create, QFile::decodeName(pattern), {}, {}});
    }
    return fd;
}
ssize_t recordWrite(int fd, const void* bytes, size_t size) {
    const ssize_t done = systemCalls.write(fd, bytes, size);
    if (done > 0)
        recording->push_back(
            {Call::Write, pathOfFd[fd], {}, QByteArray(static_cast<const char*>(bytes), done)});
    return done;
}
int recordFsync(int fd) {
    const int result = systemCalls.fsync(fd);
    const QString path = pathOfFd[fd];
    recording->push_back(
        {QFileInfo(path).isDir() ? Call::SyncFolder : Call::SyncFile, path, {}, {}});
    return result;
}
int recordRename(const char* from, const char* to) {
    const int result = systemCalls.rename(from, to);
    if (result == 0)
        recording->push_back({Call::Rename, QFile::decodeName(from), QFile::decodeName(to), {}});
    return result;
}
int recordLink(const char* from, const char* to) {
    const int result = systemCalls.link(from, to);
    if (result == 0)
        recording->push_back({Call::Link, QFile::decodeName(from), QFile::decodeName(to), {}});
    return result;
}
int recordUnlink(const char* path) {
    const int result = systemCalls.unlink(path);
    if (result == 0) recording->push_back({Call::Unlink, QFile::decodeName(path), {}, {}});
    return result;
}
int recordOpenFolder(const char* path) {
    const int fd = systemCalls.openFolder(path);
    if (fd >= 0) pathOfFd[fd] = QFile::decodeName(path);
    return fd;
}
int recordMakeFolder(const char* path) {
    const int result = systemCalls.makeFolder(path);
    if (result == 0) recording->push_back({Call::MakeFolder, QFile::decodeName(path), {}, {}});
    return result;
}

// Records every call the storage makes while it lives.
class Recording {
public:
    explicit Recording(std::vector<Call>& calls) {
        recording = &calls;
        systemCalls = storageCalls();
        storageCalls() = {recordMakeTemporary, recordWrite,  recordFsync,      recordRename,
                          recordLink,          recordUnlink, recordOpenFolder, recordMakeFolder};
    }
    ~Recording() {
        storageCalls() = systemCalls;
        recording = nullptr;
    }
};

// A journaling file system after a power cut, as far as a program may count on: each folder's
// changes reach the disk in the order they were made, but only those before the folder's
// last fsync surely do (any later ones may be lost, from the last backwards; a rename is
// one change, never half made); a file's data is there only if it was synced after it was
// written, otherwise the file may be found empty. Folders are independent of each other.
class PowerCut {
public:
    PowerCut(QString root, const std::vector<Call>& calls, size_t made) : root_(std::move(root)) {
        for (size_t i = 0; i < made; ++i) take(calls[i]);
    }

    // Every state the disk may be found in: a map from path (under the root) to content, a
    // folder's content being kFolder.
    std::set<std::map<QString, QByteArray>> states() const {
        std::set<std::map<QString, QByteArray>> found;
        std::vector<QString> folders;
        for (const auto& [folder, changes] : changes_) folders.push_back(folder);
        // Each folder keeps a prefix of its changes since its last sync; each unsynced file
        // keeps its data or loses it, all together or one at a time.
        std::vector<size_t> kept(folders.size(), 0);
        for (;;) {
            for (int lost = -1; lost <= int(inodes_.size()); ++lost)
                found.insert(stateOf(folders, kept, lost));
            size_t i = 0;
            for (; i < folders.size(); ++i) {
                const auto& changes = changes_.at(folders[i]);
                if (kept[i] + synced_.at(folders[i]) < changes.size()) {
                    ++kept[i];
                    break;
                }
                kept[i] = 0;
            }
            if (i == folders.size()) break;
        }
        return found;
    }

    static inline const QByteArray kFolder = "<folder>";

private:
    struct Inode {
        QByteArray data;
        bool synced = true;
        bool folder = false;
    };
    // One change of a folder's names: `name` now stands for `inode` (or for nothing, -1).
    struct Change {
        QString name;
        int inode;
    };

    static QString folderOf(const QString& path) { return QFileInfo(path).path(); }
    static QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

    void change(const QString& path, int inode) {
        changes_[folderOf(path)].push_back({nameOf(path), inode});
        synced_.try_emplace(folderOf(path), 0);
        now_[path] = inode;
    }

    void take(const Call& call) {
        switch (call.kind) {
            case Call::MakeFolder:
                inodes_.push_back({{}, true, true});
                change(call.path, int(inodes_.size()) - 1);
                changes_.try_emplace(call.path);
                synced_.try_emplace(call.path, 0);
                break;
            case Call::Create:
                inodes_.push_back({});
                change(call.path, int(inodes_.size()) - 1);
                break;
            case Call::Write:
                inodes_[size_t(now_.at(call.path))].data += call.bytes;
                inodes_[size_t(now_.at(call.path))].synced = false;
                break;
            case Call::SyncFile:
                inodes_[size_t(now_.at(call.path))].synced = true;
                break;
            case Call::SyncFolder:
                synced_[call.path] = changes_[call.path].size();
                break;
            case Call::Rename: {
                const int inode = now_.at(call.path);
                // One change on the disk when both names share a folder, as here.
                QVERIFY(folderOf(call.path) == folderOf(call.to));
                changes_[folderOf(call.path)].push_back({nameOf(call.to), inode});
                changes_[folderOf(call.path)].back().name +=
                    QStringLiteral("\n") + nameOf(call.path);
                now_[call.to] = inode;
                now_.erase(call.path);
                break;
            }
            case Call::Link:
                change(call.to, now_.at(call.path));
                break;
            case Call::Unlink:
                change(call.path, -1);
                now_.erase(call.path);
                break;
        }
    }

    // The disk with `kept[i]` unsynced changes of folder i, and the data of unsynced inode
    // `lost` lost (-1: none, the count of inodes: all).
    std::map<QString, QByteArray> stateOf(const std::vector<QString>& folders,
                                          const std::vector<size_t>& kept, int lost) const {
        std::map<QString, std::map<QString, int>> names;  // folder -> name -> inode
        for (size_t i = 0; i < folders.size(); ++i) {
            const auto& changes = changes_.at(folders[i]);
            const size_t upTo = synced_.at(folders[i]) + kept[i];
            auto& here = names[folders[i]];
            for (size_t c = 0; c < upTo && c < changes.size(); ++c) {
                const QStringList parts = changes[c].name.split('\n');
                if (parts.size() == 2) here.erase(parts[1]);  // a rename: the old name goes
                if (changes[c].inode < 0)
                    here.erase(parts[0]);
                else
                    here[parts[0]] = changes[c].inode;
            }
        }
        std::map<QString, QByteArray> state;
        walk(names, root_, lost, state);
        return state;
    }

    void walk(const std::map<QString, std::map<QString, int>>& names, const QString& folder,
              int lost, std::map<QString, QByteArray>& state) const {
        const auto it = names.find(folder);
        if (it == names.end()) return;
        for (const auto& [name, inode] : it->second) {
            const QString path = folder + '/' + name;
            const Inode& node = inodes_[size_t(inode)];
            if (node.folder) {
                state[path] = kFolder;
                walk(names, path, lost, state);
            } else {
                const bool gone = !node.synced && (lost == inode || lost == int(inodes_.size()));
                state[path] = gone ? QByteArray() : node.data;
            }
        }
    }

    QString root_;
    std::vector<Inode> inodes_;
    std::map<QString, int> now_;  // path -> inode, as the program sees it
    std::map<QString, std::vector<Change>> changes_;
    std::map<QString, size_t> synced_;  // per folder: how many of its changes surely made it
};

}  // namespace

// A power cut at every step of a first start and of the save that follows: whatever a
// journaling file system may leave, the next start finds every slot as it was or as it was
// being made, and nothing that was synced is lost.
class PowerCutsTest : public QObject {
    Q_OBJECT

    // Slot values after a start on the folder, as the title screen loads them.
    static std::vector<qint32> startOn(const QString& folder) {
        const Storage storage(folder);
        std::vector<std::unique_ptr<TextField>> fields;
        ProgressStore::Mirrors mirrors{};
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot) {
            fields.push_back(std::make_unique<TextField>(QStringLiteral("txtp_%1").arg(slot),
                                                         QFont(), Qt::black,
                                                         TextField::Anchor::Start, QPointF()));
            mirrors[size_t(slot - 1)] = fields.back().get();
        }
        ProgressStore store(storage, mirrors);
        store.ensureFiles();
        store.loadProgress();
        std::vector<qint32> values;
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
            values.push_back(store.indeksp(slot));
        return values;
    }

private slots:
    void initTestCase() {
        // Each of the thousand starts logs its thirty lines of files found.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(m));
        });
    }

    void everySlotIsOldOrNewAfterACut() {
        constexpr int kSaved = 2;
        QTemporaryDir live;
        // The user's data folder exists; the app's does not, nor its parent.
        const QString folder = live.filePath(QStringLiteral("share/Colorbook"));
        std::vector<Call> calls;
        size_t saveBegins = 0, saveEnds = 0;
        {
            const Recording recording(calls);
            startOn(folder);  // the first start
            saveBegins = calls.size();
            QString error;
            QVERIFY2(Storage(folder).write(ProgressStore::fileName(kSaved), "1", &error),
                     qPrintable(error));
            saveEnds = calls.size();
        }
        QVERIFY(saveEnds > saveBegins);
        // Once the intro plays, the first start's thirty files are on the disk whatever comes.
        for (const auto& state : PowerCut(live.path(), calls, saveBegins).states()) {
            int files = 0;
            for (const auto& [path, content] : state)
                files += path.endsWith(QStringLiteral(".txt"));
            QCOMPARE(files, ProgressStore::kSlots);
        }

        // Each distinct state once for each moment class (before the save, during it, after
        // it returned), started on, with what that moment requires.
        std::set<std::pair<int, std::map<QString, QByteArray>>> tried;
        for (size_t made = 0; made <= calls.size(); ++made) {
            const int moment = made <= saveBegins ? 0 : made < saveEnds ? 1 : 2;
            const PowerCut cut(live.path(), calls, made);
            for (const auto& state : cut.states()) {
                if (!tried.insert({moment, state}).second) continue;
                QTemporaryDir disk;
                for (const auto& [path, content] : state) {
                    const QString here = disk.path() + path.mid(live.path().size());
                    if (content == PowerCut::kFolder) {
                        QVERIFY(QDir().mkpath(here));
                    } else {
                        QFile file(here);
                        QVERIFY(file.open(QIODevice::WriteOnly));
                        file.write(content);
                    }
                }
                const std::vector<qint32> values =
                    startOn(disk.filePath(QStringLiteral("share/Colorbook")));
                for (int slot = 1; slot <= ProgressStore::kSlots; ++slot) {
                    // The save that returned is on the disk; one cut short is old or new.
                    const qint32 least = slot == kSaved && moment == 2 ? 1 : 0;
                    const qint32 most = slot == kSaved && moment > 0 ? 1 : 0;
                    const qint32 value = values[size_t(slot - 1)];
                    QVERIFY2(value >= least && value <= most,
                             qPrintable(QStringLiteral("cut after call %1 of %2: p%3.txt is %4")
                                            .arg(made)
                                            .arg(calls.size())
                                            .arg(slot)
                                            .arg(value)));
                }
            }
        }
        const int states = int(tried.size());
        qInfo("%zu calls, %d distinct states after a cut, each started on", calls.size(), states);
    }
};

QTEST_MAIN(PowerCutsTest)
#include "tst_power_cuts.moc"
