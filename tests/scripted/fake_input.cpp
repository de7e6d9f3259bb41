// A keyboard and a pointer for KWin, through its fake-input protocol. It
// lives as long as its input is open and reads one command a line, answering
// "ok" once the compositor has it:
//
//   key            the A key pressed and released
//   by DX DY       relative motion
//   click          the left button pressed and released
//
// Exits 1 with a message when the compositor has no fake input, 2 on a
// command it does not know.

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    // Keys came with the fourth version.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{Global, GlobalRemove};

constexpr uint32_t kPressed = 1, kReleased = 0;
constexpr uint32_t kKeyA = 30;          // KEY_A
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "orrin-test-fake-input: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (fake == nullptr) {
        std::fprintf(stderr, "orrin-test-fake-input: the compositor offers no org_kde_kwin_fake_input 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "orrin-test-fake-input", "the scripted tests type and move the pointer");
    if (wl_display_roundtrip(display) < 0) return 1;
    std::printf("ok\n");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int dx = 0, dy = 0;
        if (std::strncmp(line, "key", 3) == 0) {
            org_kde_kwin_fake_input_keyboard_key(fake, kKeyA, kPressed);
            org_kde_kwin_fake_input_keyboard_key(fake, kKeyA, kReleased);
        } else if (std::sscanf(line, "by %d %d", &dx, &dy) == 2) {
            org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
        } else if (std::strncmp(line, "click", 5) == 0) {
            org_kde_kwin_fake_input_button(fake, kLeftButton, kPressed);
            org_kde_kwin_fake_input_button(fake, kLeftButton, kReleased);
        } else {
            std::fprintf(stderr, "orrin-test-fake-input: unknown command %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(fake);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
