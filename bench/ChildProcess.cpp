/*
 * Forks and executes a program with its output discarded, and reads a process's CPU time from
 * /proc.
 */
#include "ChildProcess.h"

#include <unistd.h>

#include <QFile>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>

pid_t startQuietly(const char* binary, std::initializer_list<QByteArray> environment) {
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        // putenv keeps the pointer, not a copy; the entries live until execl replaces the process.
        for (const QByteArray& entry : environment) putenv(const_cast<char*>(entry.constData()));
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execl(binary, binary, nullptr);
        _exit(127);
    }
    return child;
}

double cpuSecondsOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Counting from the state letter as 0, 11 is user and 12 system time, in clock ticks: 150 + 50
    // at 100 per second gives 2 s.
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}
