#pragma once

#include <sys/types.h>

// The system calls of a save, in one table that every write goes through: a test may put
// calls of its own in their place, to see each one happen, in order, and to fail any one of
// them as the system would (a crash between two calls, or a full disk, cannot be brought
// about from outside at the right moment).
struct StorageCalls {
    int (*makeTemporary)(char* pattern);  // mkstemp(3)
    ssize_t (*write)(int fd, const void* bytes, size_t size);
    int (*fsync)(int fd);  // a temporary file's data, or a folder's entries
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*openFolder)(const char* path);  // for its fsync
    int (*makeFolder)(const char* path);  // mkdir(2), private to the user (0700)
};

// The table in use: the system's own calls unless a test has replaced them.
StorageCalls& storageCalls();
