// Preloaded into a program under measurement: on its first QBackingStore::flush (the moment
// its first rendered frame leaves for the screen) it writes the monotonic clock in
// nanoseconds and the peak resident set in kB to the file named by COLORBOOK_PROBE_OUT, then
// ends the process. The program itself is not changed or rebuilt for the measurement.
#include <dlfcn.h>
#include <unistd.h>

#include <QBackingStore>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long peakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

}  // namespace

void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset) {
    using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
    static const auto real = reinterpret_cast<Flush>(
        dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    real(this, region, window, offset);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* path = std::getenv("COLORBOOK_PROBE_OUT")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%lld %ld\n", now.tv_sec * 1000000000LL + now.tv_nsec,
                         peakResidentKb());
            std::fclose(out);
        }
    }
    _exit(0);
}
