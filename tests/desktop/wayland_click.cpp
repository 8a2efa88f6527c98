// A click on a Wayland desktop, for the tests: a pointer of its own through the compositor's
// virtual-pointer protocol (zwlr_virtual_pointer_v1, which sway offers), moved to a point of
// the output and its left button pressed and released there. A headless compositor has no
// pointer device otherwise, so nothing else can click. With --hold it makes a pointer and
// keeps it until ended: the seat then has a pointer from the start, so a program started after
// it has its own pointer object long before a click comes (one made when the click's device
// appears may come too late for it).
// Usage: colorbook-wayland-click X Y WIDTH HEIGHT (the point, and the output's size)
//        colorbook-wayland-click --hold
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

// The protocol's two interfaces, written out as wayland-scanner would make them from its XML:
// only the requests, in the protocol's order, since the order is what the opcodes are.
const wl_interface* const kNoTypes[8] = {};
extern const wl_interface kPointerInterface;
const wl_interface* const kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", const_cast<const wl_interface**>(kCreateTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", const_cast<const wl_interface**>(kNoTypes)},
    {"motion_absolute", "uuuuu", const_cast<const wl_interface**>(kNoTypes)},
    {"button", "uuu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis", "uuf", const_cast<const wl_interface**>(kNoTypes)},
    {"frame", "", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_source", "u", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_stop", "uu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_discrete", "uufi", const_cast<const wl_interface**>(kNoTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                        kPointerRequests,          0, nullptr};
enum Request : uint32_t { CreatePointer = 0, MotionAbsolute = 1, Button = 2, Frame = 4 };

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, "wl_seat") == 0)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, kManagerInterface.name) == 0)
        globals->manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}

void removed(void*, wl_registry*, uint32_t) {}

uint32_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

int main(int argc, char** argv) {
    const bool hold = argc == 2 && std::strcmp(argv[1], "--hold") == 0;
    if (argc != 5 && !hold) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT | --hold\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland display\n", argv[0]);
        return 1;
    }
    Globals globals;
    const wl_registry_listener listener = {announced, removed};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "%s: the compositor offers no virtual pointer\n", argv[0]);
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_flags(globals.manager, CreatePointer, &kPointerInterface,
                                               1, 0, globals.seat, nullptr);
    // Each step a moment after the last, as a hand would: the compositor adds the pointer to
    // its seat, then the window hears the pointer enter before its button goes down.
    const auto step = [display] {
        wl_display_roundtrip(display);
        const timespec moment{0, 50'000'000};
        nanosleep(&moment, nullptr);
    };
    step();
    if (hold) {
        while (wl_display_dispatch(display) >= 0) {
        }
        return 0;
    }
    const uint32_t x = uint32_t(std::atoi(argv[1])), y = uint32_t(std::atoi(argv[2]));
    const uint32_t width = uint32_t(std::atoi(argv[3])), height = uint32_t(std::atoi(argv[4]));
    wl_proxy_marshal_flags(pointer, MotionAbsolute, nullptr, 1, 0, nowMs(), x, y, width, height);
    wl_proxy_marshal_flags(pointer, Frame, nullptr, 1, 0);
    step();
    for (const uint32_t state :
         {uint32_t(WL_POINTER_BUTTON_STATE_PRESSED), uint32_t(WL_POINTER_BUTTON_STATE_RELEASED)}) {
        wl_proxy_marshal_flags(pointer, Button, nullptr, 1, 0, nowMs(), uint32_t(BTN_LEFT), state);
        wl_proxy_marshal_flags(pointer, Frame, nullptr, 1, 0);
        step();
    }
    wl_display_disconnect(display);
    return 0;
}
