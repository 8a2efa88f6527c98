// One copy of the app's storage on a folder, as a start and a save: waits for a byte on the
// barrier descriptor (so copies start together), takes the folder as the app does at start,
// then saves VALUE into slot SLOT's file. With "die", it dies at the rename, mid-save.
// Exit status: 0 saved; 10 it held no lock on the folder at some point; 11 the save failed;
// 71 died as asked.
// Usage: storage-copy FOLDER SLOT VALUE die|live BARRIER_FD
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "WatchedStorageCalls.h"
#include "storage/Storage.h"

namespace {

// Whether this process holds a shared flock on the folder, by the kernel's own list.
bool holdsLock(const QByteArray& folder) {
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray inode = ':' + QByteArray::number(quint64(info.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "1: FLOCK ADVISORY READ 1234 08:01:5678 0 EOF"
        if (f.size() >= 6 && f[1] == "FLOCK" && f[3] == "READ" && f[4] == pid &&
            f[5].endsWith(inode))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const QString folder = QFile::decodeName(argv[1]);
    const int slot = std::atoi(argv[2]);
    const QByteArray value = argv[3];
    const bool die = QByteArray(argv[4]) == "die";
    char byte = 0;
    if (::read(std::atoi(argv[5]), &byte, 1) != 1) return 2;

    const Storage storage(folder);
    storage.removeLeftovers();
    if (!holdsLock(argv[1])) return 10;
    bool lockedMidSave = true;
    const WatchedStorageCalls watched([&](const QString& call) {
        if (call != QStringLiteral("rename")) return 0;
        lockedMidSave = holdsLock(argv[1]);
        if (die) ::_exit(71);
        return 0;
    });
    QString error;
    const bool saved = storage.write(QStringLiteral("p%1.txt").arg(slot), value, &error);
    if (!saved) std::fprintf(stderr, "p%d.txt not saved: %s\n", slot, qPrintable(error));
    if (!lockedMidSave) return 10;
    return saved ? 0 : 11;
}
