// Programs the benchmarks start afresh (the app binary, the minimal window) and what they cost.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <initializer_list>

// Starts `binary` with `environment` ("NAME=value" entries) added to this process's, its
// output thrown away so that its log lines do not mix with the table.
pid_t startQuietly(const char* binary, std::initializer_list<QByteArray> environment);

// User and system CPU seconds the process has used so far; -1 once it is gone.
double cpuSecondsOf(pid_t pid);
