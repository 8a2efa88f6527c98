/*
 * Swaps the storage's table of system calls for wrappers that share one process-wide watcher. Each
 * wrapper first gives its call's name to refused, which records it and asks `before`; a refusal
 * returns -1 with errno set, as a failing system call does, and otherwise the saved table's call
 * runs. The two wrappers that open something also note its descriptor, so later writes and fsyncs
 * are named by what they act on.
 */
#include "WatchedStorageCalls.h"

#include <cerrno>

namespace {
WatchedStorageCalls* watching = nullptr;
}  // namespace

// The table's entries are plain function pointers: they reach the watcher through this.
struct WatchedCallsAccess {
    // Records the call; true when `before` fails it (errno then holds why).
    static bool refused(const QString& call) {
        // Recorded before `before` is asked, so refused calls are in the list too.
        watching->calls_ << call;
        const int error = watching->before_ ? watching->before_(call) : 0;
        if (error != 0) errno = error;
        return error != 0;
    }
    static QString nameOf(int fd) {
        if (fd == watching->temporaryFd_) return QStringLiteral("temporary");
        if (fd == watching->folderFd_) return QStringLiteral("folder");
        return QStringLiteral("fd %1").arg(fd);
    }
    static const StorageCalls& system() { return watching->system_; }
    // Numbers are reused once closed, so a new file takes its number from the other kind.
    static void opened(int fd, bool folder) {
        // If the temporary file was 7 and the folder then opens as 7, an fsync of 7 is named
        // "fsync folder". A failed open passes -1, which clears both.
        watching->folderFd_ = folder ? fd : -1;
        watching->temporaryFd_ = folder ? -1 : fd;
    }
};

namespace {

using A = WatchedCallsAccess;

int watchedMakeTemporary(char* pattern) {
    if (A::refused(QStringLiteral("create temporary"))) return -1;
    const int fd = A::system().makeTemporary(pattern);
    A::opened(fd, false);
    return fd;
}
ssize_t watchedWrite(int fd, const void* bytes, size_t size) {
    return A::refused(QStringLiteral("write ") + A::nameOf(fd))
               ? -1
               : A::system().write(fd, bytes, size);
}
int watchedFsync(int fd) {
    return A::refused(QStringLiteral("fsync ") + A::nameOf(fd)) ? -1 : A::system().fsync(fd);
}
int watchedRename(const char* from, const char* to) {
    return A::refused(QStringLiteral("rename")) ? -1 : A::system().rename(from, to);
}
int watchedLink(const char* from, const char* to) {
    return A::refused(QStringLiteral("link")) ? -1 : A::system().link(from, to);
}
int watchedUnlink(const char* path) {
    return A::refused(QStringLiteral("unlink")) ? -1 : A::system().unlink(path);
}
int watchedOpenFolder(const char* path) {
    if (A::refused(QStringLiteral("open folder"))) return -1;
    const int fd = A::system().openFolder(path);
    A::opened(fd, true);
    return fd;
}

int watchedMakeFolder(const char* path) {
    return A::refused(QStringLiteral("make folder")) ? -1 : A::system().makeFolder(path);
}

}  // namespace

WatchedStorageCalls::WatchedStorageCalls(Before before)
    : before_(std::move(before)), system_(storageCalls()) {
    watching = this;
    // Entries go by position and several share a signature, so swapping rename and link would
    // still compile.
    storageCalls() = {watchedMakeTemporary, watchedWrite,  watchedFsync,      watchedRename,
                      watchedLink,          watchedUnlink, watchedOpenFolder, watchedMakeFolder};
}

WatchedStorageCalls::~WatchedStorageCalls() {
    // The table goes back first, since the wrappers use `watching` without a null check.
    storageCalls() = system_;
    watching = nullptr;
}
