#include "storage/Storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "storage/StorageCalls.h"

namespace {

// Temporary files carry this mark and a random tail; nothing else in the folder does.
const QString kTemporaryMark = QStringLiteral(".saving-");

// Whether a file in the folder is one a save wrote its new value to (a name, the mark and six
// characters of its own), left there if the save was cut short. Matched here rather than by a
// wildcard filter of QDir: that is a regular expression, and compiling it once at start-up
// paged in half a megabyte of the expression library for the app's whole run.
bool isTemporaryName(QStringView entry) {
    constexpr qsizetype kOwnCharacters = 6;  // what the save's XXXXXX becomes
    return entry.size() > kOwnCharacters && entry.chopped(kOwnCharacters).endsWith(kTemporaryMark);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Another copy holds the exclusive lock only while it removes a few files; a copy stopped in
// the middle of that (a debugger, SIGSTOP) is not waited for past this.
constexpr int kMostLockWaitMs = 5000;

bool waitForLock(int fd, int operation) {
    for (int waited = 0;; ++waited) {
        if (::flock(fd, operation | LOCK_NB) == 0) return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kMostLockWaitMs) return false;
        ::usleep(1000);
    }
}

bool syncDirectory(const QString& directory, QString* error) {
    const int fd = storageCalls().openFolder(QFile::encodeName(directory).constData());
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    const bool ok = storageCalls().fsync(fd) == 0;
    if (!ok) *error = systemError();
    ::close(fd);
    return ok;
}

// Makes `path` and every missing folder above it, each synced into the folder that holds it:
// until then a power cut may take the new folder, and every file saved in it, however
// durably each was written.
bool makeFolders(const QString& path, QString* error) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir()) return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolders(parent, error)) return false;
    if (storageCalls().makeFolder(QFile::encodeName(clean).constData()) != 0 && errno != EEXIST) {
        *error = systemError();
        return false;
    }
    return syncDirectory(parent, error);
}

}  // namespace

QString Storage::defaultDirectory() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data)) {
        QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            // HOME unset or relative: "" would put the folder at "/.local/share".
            const passwd* user = ::getpwuid(::getuid());
            home = user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
            if (!QDir::isAbsolutePath(home)) return {};
        }
        data = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(data + '/' + QCoreApplication::applicationName());
}

Storage::Storage(QString directory) : directory_(std::move(directory)) {
    QString ignored;  // a folder that cannot be made fails each write, which says why
    makeFolders(directory_, &ignored);
}

Storage::~Storage() {
    if (folderLock_ >= 0) ::close(folderLock_);
}

QString Storage::pathOf(const QString& name) const {
    return QDir(directory_).filePath(name);
}

bool Storage::exists(const QString& name) const {
    return QFileInfo::exists(pathOf(name));
}

std::optional<QByteArray> Storage::readAll(const QString& name, QString* error,
                                           bool* lacking) const {
    // Not blocking: opening a pipe that no one writes to would wait for ever, and so would a
    // read from some devices. Whatever is not a regular file is refused before any read.
    if (lacking) *lacking = false;
    const auto noteLack = [lacking] {
        if (lacking) *lacking = errno == EMFILE || errno == ENFILE || errno == ENOMEM;
    };
    const int fd = ::open(QFile::encodeName(pathOf(name)).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        noteLack();
        *error = systemError();
        return std::nullopt;
    }
    auto fail = [&](const QString& why) {
        *error = why;
        ::close(fd);
        return std::nullopt;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(systemError());
    if (!S_ISREG(info.st_mode)) return fail(QStringLiteral("not a regular file"));
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(kMostReadBytes);
    if (info.st_size > kMostReadBytes) return fail(tooLarge);
    // One byte past the bound tells a file that grew since fstat from one that fits.
    QByteArray bytes(kMostReadBytes + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            noteLack();
            return fail(systemError());
        }
        if (n == 0) break;
        done += n;
    }
    if (done > kMostReadBytes) return fail(tooLarge);
    ::close(fd);
    bytes.truncate(done);
    return bytes;
}

QString Storage::writeTemporary(const QString& name, const QByteArray& bytes,
                                QString* error) const {
    return temporaryWith(name, bytes, Sync::Durable, error);
}

QString Storage::temporaryWith(const QString& name, const QByteArray& bytes, Sync sync,
                               QString* error) const {
    const QByteArray pattern =
        QFile::encodeName(pathOf(name + kTemporaryMark + QStringLiteral("XXXXXX")));
    QByteArray path = pattern;
    int fd = storageCalls().makeTemporary(path.data());
    if (fd < 0 && errno == ENOENT) {
        // The folder went away while the app ran (deleted from outside): the save makes it
        // again rather than lose the child's work.
        if (!makeFolders(directory_, error)) {
            *error = QStringLiteral("the folder is missing and cannot be made: ") + systemError();
            return {};
        }
        path = pattern;
        fd = storageCalls().makeTemporary(path.data());
    }
    if (fd < 0) {
        *error = systemError();
        return {};
    }
    auto fail = [&] {
        *error = systemError();
        ::close(fd);
        storageCalls().unlink(path.constData());
        return QString();
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n =
            storageCalls().write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail();
        done += n;
    }
    if (sync == Sync::Durable && storageCalls().fsync(fd) != 0) return fail();
    if (::close(fd) != 0) {
        *error = systemError();
        storageCalls().unlink(path.constData());
        return {};
    }
    return QFile::decodeName(path);
}

bool Storage::write(const QString& name, const QByteArray& bytes, QString* error) const {
    // A copy that could not take its lock at the start (another was stopped holding the
    // exclusive one) tries again before each save; the save goes ahead either way.
    if (folderLock_ >= 0 && !lockedShared_)
        lockedShared_ = ::flock(folderLock_, LOCK_SH | LOCK_NB) == 0;
    const QString temporary = writeTemporary(name, bytes, error);
    if (temporary.isEmpty()) return false;
    if (storageCalls().rename(QFile::encodeName(temporary).constData(),
                              QFile::encodeName(pathOf(name)).constData()) != 0) {
        *error = systemError();
        storageCalls().unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    return syncDirectory(directory_, error);
}

bool Storage::syncFolder(QString* error) const {
    return syncDirectory(directory_, error);
}

bool Storage::create(const QString& name, const QByteArray& bytes, QString* error) const {
    const QString temporary = temporaryWith(name, bytes, Sync::Lazy, error);
    if (temporary.isEmpty()) return false;
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(pathOf(name));
    // A link is made only where nothing stands: what another copy put there meanwhile stays.
    // A filesystem without links (a memory card's, say) gets a rename.
    bool made = storageCalls().link(from.constData(), to.constData()) == 0;
    if (!made && (errno == EPERM || errno == EOPNOTSUPP))
        made = storageCalls().rename(from.constData(), to.constData()) == 0;
    const int reason = errno;
    storageCalls().unlink(from.constData());
    if (made || reason == EEXIST) return true;
    errno = reason;
    *error = systemError();
    return false;
}

void Storage::removeLeftovers() const {
    // Every copy of the app on the folder holds a shared lock on it from here for as long as
    // it runs, and makes temporary files only after this. A copy that can take the exclusive
    // lock (no other copy holds the shared one) removes the temporary files it listed before
    // taking it: a file listed then was left by a copy no longer running, one made later is
    // not on the list. The exclusive lock is thus held for those few removals only, never for
    // the listing of a large folder, and a copy starting meanwhile waits a moment for its
    // shared lock instead of running without one.
    QDir dir(directory_);
    QStringList listed = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    listed.removeIf([](const QString& entry) { return !isTemporaryName(entry); });
    if (!openFolderLock()) return;
    if (::flock(folderLock_, LOCK_EX | LOCK_NB) == 0)
        for (const QString& entry : listed)
            storageCalls().unlink(QFile::encodeName(dir.filePath(entry)).constData());
    // From exclusive to shared is not one step with flock: another copy starting may take the
    // exclusive lock in between, for its own removals, and this one waits for them.
    lockedShared_ = waitForLock(folderLock_, LOCK_SH);
}

bool Storage::openFolderLock() const {
    if (folderLock_ < 0)
        folderLock_ =
            ::open(QFile::encodeName(directory_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folderLock_ >= 0;
}
