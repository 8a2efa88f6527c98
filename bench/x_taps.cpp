// colorbook-bench-x-taps: drives a real window on the X server with XTest and reads its
// pixels back with MIT-SHM, so taps and frames are timed as a user meets them, from outside
// the program. Reads commands from stdin, one a line, and prints one result line for each
// measuring command:
//
//   window NAME      waits (up to 20 s) for the top-level window named NAME
//   rest MS          waits until the window's picture has not changed for MS ms
//   wait MS          waits MS ms, whatever the window shows (a screen that never rests)
//   tap X Y          a click at window point (X, Y): press and release, not timed
//   measure X Y      the same click; prints the ms from the press to the first changed pixels
//   screen X Y       the same click, for a new screen; prints the ms from the press to the first
//                    changed pixels, then to the first picture of which a quarter of the pixels
//                    differ from the picture before the press: the new screen as a whole, on a
//                    screen that never rests (a dance, a countdown) not the next dance step
//   change           waits (up to 20 s) until the window's picture changes so that one could
//                    see it: by more than a level of a colour channel somewhere (the first
//                    screen drawn from its vectors and the same picture drawn from the app's
//                    rasters as it takes over differ by one here and there; that is no change)
//   frames MS        prints how many different pictures the window showed in MS ms, the
//                    longest time in ms one of them stayed, the share of one core in % the
//                    window's program used meanwhile, and the context switches a second of
//                    all its threads
//
// Exits non-zero with a message on stderr when a wait runs out or the server lacks an
// extension. Plain Xlib, so it adds nothing of Qt to what it measures.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static Display* display;
static Window target;
static XImage* image;
static XShmSegmentInfo segment;
static char* previous;
static size_t bytes;
static long windowPid = -1;  // the window's program, as it names itself

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void fail(const char* what) {
    fprintf(stderr, "colorbook-bench-x-taps: %s\n", what);
    exit(1);
}

static Window findNamed(Window parent, const char* name) {
    Window root, up, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes a;
        if (XFetchName(display, children[i], &title) && title && !strcmp(title, name) &&
            XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        if (title) XFree(title);
        if (!found) found = findNamed(children[i], name);
    }
    if (children) XFree(children);
    return found;
}

static void attach(Window window) {
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    image =
        XShmCreateImage(display, a.visual, a.depth, ZPixmap, nullptr, &segment, a.width, a.height);
    if (!image) fail("no shared-memory image");
    bytes = (size_t)image->bytes_per_line * image->height;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    if (!XShmAttach(display, &segment)) fail("the server cannot attach shared memory");
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, NULL);
    previous = static_cast<char*>(malloc(bytes));
    target = window;
    Atom type;
    int format;
    unsigned long items, left;
    unsigned char* pid = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &left, &pid) == Success &&
        pid && items == 1)
        windowPid = long(*reinterpret_cast<unsigned long*>(pid));
    if (pid) XFree(pid);
}

// User and system CPU seconds the window's program has used so far.
static double cpuSeconds() {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%ld/stat", windowPid);
    FILE* stat = fopen(path, "r");
    if (!stat) fail("the window's program cannot be read");
    const size_t got = fread(text, 1, sizeof text - 1, stat);
    fclose(stat);
    text[got] = 0;
    // Fields after the command name, which is in parentheses and may hold spaces.
    const char* after = strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (!after || sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                         &system) != 2)
        fail("the window's program's times cannot be read");
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Context switches of every thread of the window's program so far: each is a thread that
// slept woken, or one put off for another.
static double switches() {
    char path[320], line[256];
    snprintf(path, sizeof path, "/proc/%ld/task", windowPid);
    DIR* tasks = opendir(path);
    if (!tasks) fail("the window's program's threads cannot be read");
    double sum = 0;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        snprintf(path, sizeof path, "/proc/%ld/task/%s/status", windowPid, task->d_name);
        FILE* status = fopen(path, "r");
        if (!status) continue;  // a thread that has just ended
        double count = 0;
        while (fgets(line, sizeof line, status))
            if (sscanf(line, "voluntary_ctxt_switches: %lf", &count) == 1 ||
                sscanf(line, "nonvoluntary_ctxt_switches: %lf", &count) == 1)
                sum += count;
        fclose(status);
    }
    closedir(tasks);
    return sum;
}

// Reads the window's picture; whether it differs from the one read before.
static int changed(void) {
    if (!XShmGetImage(display, target, image, 0, 0, AllPlanes)) fail("the window went away");
    const int differs = memcmp(previous, image->data, bytes) != 0;
    if (differs) memcpy(previous, image->data, bytes);
    return differs;
}

// Whether the picture read last differs from `before` by more than one level of a channel.
static int visiblyDiffers(const char* before) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(before);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(previous);
    for (size_t i = 0; i < bytes; ++i)
        if (a[i] > b[i] + 1 || b[i] > a[i] + 1) return 1;
    return 0;
}

// The share of the window's pixels that differ between the picture read last and `before`.
static double differingShare(const char* before) {
    const uint32_t* a = reinterpret_cast<const uint32_t*>(before);
    const uint32_t* b = reinterpret_cast<const uint32_t*>(previous);
    size_t differ = 0;
    for (size_t i = 0; i < bytes / 4; ++i) differ += a[i] != b[i];
    return double(differ) / double(bytes / 4);
}

// Returns when the press was sent.
static double click(int x, int y) {
    int rootX, rootY;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
    changed();  // the picture before the click
    const double pressed = nowMs();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    return pressed;
}

int main(void) {
    display = XOpenDisplay(nullptr);
    if (!display) fail("no X server");
    int event, error, major, minor;
    Bool pixmaps;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) fail("no MIT-SHM");
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) fail("no XTest");
    char line[256], name[200];
    int x, y, ms;
    while (fgets(line, sizeof line, stdin)) {
        if (sscanf(line, "window %199[^\n]", name) == 1) {
            const double until = nowMs() + 20000;
            Window found = 0;
            while (!(found = findNamed(DefaultRootWindow(display), name)))
                if (nowMs() > until) fail("the window did not appear");
            attach(found);
        } else if (sscanf(line, "rest %d", &ms) == 1) {
            const double until = nowMs() + 20000;
            double still = nowMs();
            while (nowMs() - still < ms) {
                if (changed()) still = nowMs();
                if (nowMs() > until) fail("the window never came to rest");
            }
        } else if (sscanf(line, "wait %d", &ms) == 1) {
            usleep(useconds_t(ms) * 1000);
        } else if (sscanf(line, "tap %d %d", &x, &y) == 2) {
            click(x, y);
        } else if (sscanf(line, "measure %d %d", &x, &y) == 2) {
            const double pressed = click(x, y);
            while (!changed())
                if (nowMs() - pressed > 2000) fail("a tap changed nothing on the screen");
            printf("%.3f\n", nowMs() - pressed);
            fflush(stdout);
        } else if (sscanf(line, "screen %d %d", &x, &y) == 2) {
            const double pressed = click(x, y);
            char* before = static_cast<char*>(malloc(bytes));
            memcpy(before, previous, bytes);
            double first = -1;
            for (;;) {
                if (changed()) {
                    if (first < 0) first = nowMs() - pressed;
                    if (differingShare(before) >= 0.25) break;
                }
                if (nowMs() - pressed > 2000) fail("a tap did not change the screen");
            }
            free(before);
            printf("%.3f %.3f\n", first, nowMs() - pressed);
            fflush(stdout);
        } else if (!strcmp(line, "change\n")) {
            const double until = nowMs() + 20000;
            changed();
            char* before = static_cast<char*>(malloc(bytes));
            memcpy(before, previous, bytes);
            while (!(changed() && visiblyDiffers(before)))
                if (nowMs() > until) fail("the window's picture did not change");
            free(before);
        } else if (sscanf(line, "frames %d", &ms) == 1) {
            const double cpuBefore = cpuSeconds();
            const double switchesBefore = switches();
            const double start = nowMs(), until = start + ms;
            double last = start, longest = 0;
            int frames = 0;
            while (nowMs() < until) {
                if (!changed()) continue;
                ++frames;
                const double now = nowMs();
                if (now - last > longest) longest = now - last;
                last = now;
            }
            if (until - last > longest) longest = until - last;
            const double cpu = (cpuSeconds() - cpuBefore) * 1e5 / ms;
            printf("%d %.1f %.1f %.1f\n", frames, longest, cpu,
                   (switches() - switchesBefore) * 1e3 / ms);
            fflush(stdout);
        } else if (line[0] != '\n') {
            fail("unknown command");
        }
    }
    return 0;
}
