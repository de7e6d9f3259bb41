// A pointing device for the compositor, through the virtual-pointer protocol
// of wlroots compositors. It lives as long as its input is open, as a mouse
// stays plugged in, and reads one command a line, answering "ok" once the
// compositor has it:
//
//   to X Y W H     the pointer to (X, Y) of a W x H layout
//   by DX DY       relative motion
//   click          the left button pressed and released
//
// Exits 1 with a message when the compositor has no virtual pointers, 2 on a
// command it does not know.

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* manager = nullptr;
wl_seat* seat = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{Global, GlobalRemove};

uint32_t Millis() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "orrin-test-pointer: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (manager == nullptr) {
        std::fprintf(stderr, "orrin-test-pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int a = 0, b = 0, w = 0, h = 0;
        if (std::sscanf(line, "to %d %d %d %d", &a, &b, &w, &h) == 4) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, Millis(), static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                                    static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        } else if (std::sscanf(line, "by %d %d", &a, &b) == 2) {
            zwlr_virtual_pointer_v1_motion(pointer, Millis(), wl_fixed_from_int(a), wl_fixed_from_int(b));
        } else if (std::strncmp(line, "click", 5) == 0) {
            constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT
            zwlr_virtual_pointer_v1_button(pointer, Millis(), kLeftButton, 1);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, Millis(), kLeftButton, 0);
        } else {
            std::fprintf(stderr, "orrin-test-pointer: unknown command %s", line);
            return 2;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (seat != nullptr) wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
