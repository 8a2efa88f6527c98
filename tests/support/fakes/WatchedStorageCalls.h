#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "storage/StorageCalls.h"

// Puts itself in place of the storage's system calls for as long as it lives: each call is
// recorded by name ("create temporary", "write temporary", "fsync temporary", "rename",
// "link", "unlink", "open folder", "fsync folder", "make folder"), then handed to `before`, which
// may end the process there (a crash between two calls), hold it (another copy's turn), or fail it
// with an errno value. Returning 0 lets the system's own call run.
class WatchedStorageCalls {
public:
    using Before = std::function<int(const QString& call)>;
    explicit WatchedStorageCalls(Before before = {});
    ~WatchedStorageCalls();
    WatchedStorageCalls(const WatchedStorageCalls&) = delete;
    WatchedStorageCalls& operator=(const WatchedStorageCalls&) = delete;

    // Every call so far, in order.
    const QStringList& calls() const { return calls_; }

private:
    friend struct WatchedCallsAccess;
    Before before_;
    QStringList calls_;
    StorageCalls system_;
    int temporaryFd_ = -1;
    int folderFd_ = -1;
};
