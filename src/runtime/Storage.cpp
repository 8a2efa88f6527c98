/*
 * Reads and replaces whole files in one folder, so that a reader finds either the old content or
 * the new. A write fills, syncs and closes a temporary file in the same folder, renames it over
 * the target and then syncs the folder. The order matters: a rename before the sync could leave a
 * partial file after a power cut. The fault hook is shared by all Storage objects, and its errors
 * take the same path through errno as real ones.
 */
#include "Storage.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace {

// Temporary files carry this mark and a random tail; nothing else in the folder does.
const QString kTemporaryMark = QStringLiteral(".saving-");

Storage::FaultHook faultHook = nullptr;

// True when the hook fails the step; errno then holds its reason.
bool faulted(Storage::Step step) {
    const int error = faultHook ? faultHook(step) : 0;
    if (error != 0) errno = error;
    return error != 0;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A rename is sure to last through a power loss only once the folder that holds the entry is
// synced; syncing the file alone does not cover its name.
bool syncDirectory(const QString& directory, QString* error) {
    const int fd =
        faulted(Storage::Step::SyncDirectory)
            ? -1
            : ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // The reason is read before close, which may overwrite errno.
    if (!ok) *error = systemError();
    ::close(fd);
    return ok;
}

}  // namespace

QString Storage::defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Storage::Storage(QString directory) : directory_(std::move(directory)) {
    QDir().mkpath(directory_);
}

QString Storage::pathOf(const QString& name) const {
    return QDir(directory_).filePath(name);
}

bool Storage::exists(const QString& name) const {
    return QFileInfo::exists(pathOf(name));
}

std::optional<QByteArray> Storage::readAll(const QString& name, QString* error) const {
    QFile file(pathOf(name));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

QString Storage::writeTemporary(const QString& name, const QByteArray& bytes,
                                QString* error) const {
    // mkstemp writes over the six X in this buffer, so afterwards the pattern holds the name of
    // the file it made.
    QByteArray pattern =
        QFile::encodeName(pathOf(name + kTemporaryMark + QStringLiteral("XXXXXX")));
    const int fd = faulted(Step::CreateTemporary) ? -1 : ::mkstemp(pattern.data());
    if (fd < 0) {
        *error = systemError();
        return {};
    }
    auto fail = [&] {
        *error = systemError();
        ::close(fd);
        ::unlink(pattern.constData());
        return QString();
    };
    // A single call may take fewer bytes than asked, so each round goes on from `done`. Empty
    // content skips the loop and gives an empty file.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = faulted(Step::WriteTemporary)
                              ? -1
                              : ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail();
        done += n;
    }
    if (faulted(Step::SyncTemporary) || ::fsync(fd) != 0) return fail();
    // This does not go through fail(), which would close the descriptor a second time.
    if (::close(fd) != 0) {
        *error = systemError();
        ::unlink(pattern.constData());
        return {};
    }
    return QFile::decodeName(pattern);
}

bool Storage::write(const QString& name, const QByteArray& bytes, QString* error) const {
    const QString temporary = writeTemporary(name, bytes, error);
    if (temporary.isEmpty()) return false;
    if (faulted(Step::Rename) || ::rename(QFile::encodeName(temporary).constData(),
                                          QFile::encodeName(pathOf(name)).constData()) != 0) {
        *error = systemError();
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    return syncDirectory(directory_, error);
}

void Storage::setFaultHook(FaultHook hook) {
    faultHook = hook;
}

void Storage::removeLeftovers() const {
    QDir dir(directory_);
    // The six question marks match the six characters mkstemp filled in. The temporary of a write
    // still under way matches too, so this must not run during one.
    for (const QString& entry :
         dir.entryList({QStringLiteral("*") + kTemporaryMark + QStringLiteral("??????")},
                       QDir::Files | QDir::Hidden))
        dir.remove(entry);
}
