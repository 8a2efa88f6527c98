/*
 * Supplies the one table of system calls that saves share; a call replaced through the returned
 * reference stays replaced for the whole process.
 */
#include "storage/StorageCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int openFolder(const char* path) {
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int makeFolder(const char* path) {
    return ::mkdir(path, 0700);
}

}  // namespace

StorageCalls& storageCalls() {
    static StorageCalls calls{::mkstemp, ::write,  ::fsync,    ::rename,
                              ::link,    ::unlink, openFolder, makeFolder};
    return calls;
}
