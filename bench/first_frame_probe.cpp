// Preloaded into a program under measurement: on its first QBackingStore::flush (the moment
// its first rendered frame leaves for the screen) it writes the monotonic clock in
// nanoseconds and the peak resident set in kB to the file named by COLORBOOK_PROBE_OUT, then
// ends the process. With COLORBOOK_PROBE_ART set, it waits for the first frame that shows
// more than one colour (art, not only a backdrop). The program itself is not changed or
// rebuilt for the measurement.
#include <dlfcn.h>
#include <unistd.h>

#include <QBackingStore>
#include <QImage>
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

// Whether the window's picture holds more than one colour (sampled on a coarse grid).
bool showsArt(QBackingStore* store) {
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return true;
    const QImage& image = *static_cast<QImage*>(device);
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset) {
    using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
    static const auto real = reinterpret_cast<Flush>(
        dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    real(this, region, window, offset);
    if (std::getenv("COLORBOOK_PROBE_ART") && !showsArt(this)) return;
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
