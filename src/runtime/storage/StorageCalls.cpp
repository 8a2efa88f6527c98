#include "storage/StorageCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int openFolder(const char* path) {
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

StorageCalls& storageCalls() {
    static StorageCalls calls{::mkstemp, ::write, ::fsync, ::rename, ::link, ::unlink, openFolder};
    return calls;
}
