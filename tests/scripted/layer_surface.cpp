// A desktop's own surface on a layer of a compositor's layer shell, in one
// solid colour, until it is ended:
//
//   orrin-test-layer panel COLOUR          a bar along the top on the top
//                                          layer, keeping its height free
//   orrin-test-layer notification COLOUR   a box in the top right corner on
//                                          the overlay layer, where
//                                          notifications go
//
// COLOUR is RRGGBB. Prints "ok" once the compositor has its picture; exits 1
// with a message when the compositor has no layer shell or closes it.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layer-shell-unstable-v1-client-protocol.h"

namespace {

// Puts one solid-coloured surface on a layer-shell layer and keeps it there until the compositor
// closes it or the connection fails. Global binds the needed interfaces during the first
// roundtrip; main then commits the surface without a buffer, waits for Configure to settle the
// size, and only then draws and attaches a picture. The callbacks hand their results to main
// through the variables below and run only while main is inside a roundtrip or dispatch call, so
// no locking is needed.
constexpr uint32_t kLayerTop = 2, kLayerOverlay = 3;
// Bits to be combined: the panel's three edges give 13, the notification's two give 9.
constexpr uint32_t kAnchorTop = 1, kAnchorRight = 8, kAnchorLeft = 4;

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
zwlr_layer_shell_v1* shell = nullptr;
// Holds the size main asks for until Configure replaces it.
uint32_t width = 0, height = 0;
bool configured = false, closed = false;

// Version 1 of each interface is enough here, so the announced version is ignored. An interface
// that is not announced leaves its pointer null, which main checks.
void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        shell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
}
// libwayland needs a handler for each event it delivers, even one that is of no interest.
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{Global, GlobalRemove};

void Configure(void*, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t w, uint32_t h) {
    // The configure must be acknowledged before the commit that brings the first buffer.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // Zero leaves the choice to the client, so the size asked for stays. A panel given 1920 by 40
    // takes both; a notification given 0 by 0 stays 400 by 120.
    if (w != 0) width = w;
    if (h != 0) height = h;
    configured = true;
}
void Closed(void*, zwlr_layer_surface_v1*) { closed = true; }
const zwlr_layer_surface_v1_listener kLayer{Configure, Closed};

// A buffer of one colour, opaque; its memory goes with the process.
wl_buffer* SolidBuffer(uint32_t colour) {
    // Four bytes a pixel: 400 by 120 gives a stride of 1600 and a size of 192000. The width must
    // not be zero, as an empty mapping fails.
    const size_t stride = width * 4, size = stride * height;
    const int fd = memfd_create("orrin-test-layer", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return nullptr;
    auto* pixels = static_cast<uint32_t*>(memory);
    // The top byte is alpha, set to full: 2040c8 becomes ff2040c8.
    for (size_t i = 0; i < size / 4; ++i) pixels[i] = 0xff000000u | colour;
    munmap(memory, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                  static_cast<int32_t>(stride), WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // pool was requested, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "panel" && kind != "notification") {
        std::fprintf(stderr, "usage: orrin-test-layer panel|notification RRGGBB\n");
        return 2;
    }
    const auto colour = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 16));
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "orrin-test-layer: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    // The globals are announced during this roundtrip; before it returns the three pointers cannot
    // be relied on.
    wl_display_roundtrip(display);
    if (compositor == nullptr || shm == nullptr || shell == nullptr) {
        std::fprintf(stderr, "orrin-test-layer: the compositor offers no zwlr_layer_shell_v1\n");
        return 1;
    }
    wl_surface* surface = wl_compositor_create_surface(compositor);
    const bool panel = kind == "panel";
    // The null output leaves the choice of screen to the compositor.
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        shell, surface, nullptr, panel ? kLayerTop : kLayerOverlay, panel ? "panel" : "notifications");
    zwlr_layer_surface_v1_add_listener(layer, &kLayer, nullptr);
    if (panel) {
        zwlr_layer_surface_v1_set_anchor(layer, kAnchorTop | kAnchorLeft | kAnchorRight);
        // A width of 0 asks the compositor to choose, which the protocol allows only with both
        // left and right anchored.
        zwlr_layer_surface_v1_set_size(layer, 0, 40);
        zwlr_layer_surface_v1_set_exclusive_zone(layer, 40);
    } else {
        zwlr_layer_surface_v1_set_anchor(layer, kAnchorTop | kAnchorRight);
        zwlr_layer_surface_v1_set_size(layer, 400, 120);
        zwlr_layer_surface_v1_set_margin(layer, 20, 20, 0, 0);
    }
    // The panel's width stays 0 until Configure supplies one, which is why it is tested before the
    // buffer is made.
    width = panel ? 0 : 400;
    height = panel ? 40 : 120;
    // This commit without a buffer is what makes the compositor send the first configure;
    // attaching a buffer earlier would be a protocol error.
    wl_surface_commit(surface);
    while (!configured && !closed && wl_display_dispatch(display) >= 0) {
    }
    wl_buffer* buffer = configured && width != 0 ? SolidBuffer(colour) : nullptr;
    if (buffer == nullptr) {
        std::fprintf(stderr, "orrin-test-layer: the compositor closed the surface or gave it no size\n");
        return 1;
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
    wl_surface_commit(surface);
    // Waits until the compositor has handled the commit, so that "ok" is not printed too early.
    wl_display_roundtrip(display);
    std::printf("ok\n");
    // A piped stdout is buffered, and the loop below may run for long, so a waiting script would
    // not see the line without this.
    std::fflush(stdout);
    while (!closed && wl_display_dispatch(display) >= 0) {
    }
    wl_buffer_destroy(buffer);
    // The layer role has to go before the surface it belongs to.
    zwlr_layer_surface_v1_destroy(layer);
    wl_surface_destroy(surface);
    wl_display_disconnect(display);
    return 0;
}
