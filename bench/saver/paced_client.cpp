// A Wayland client that does what the saver does to a compositor, and no
// more: one 1920x1080 (the output's size) opaque ARGB8888 surface, three
// shared-memory buffers, a commit at most 15 times a second paced by frame
// callbacks, each damaging a few small rectangles that move. What the
// compositor spends on it is what any client showing such frames costs it.
//
//   orrin-bench-paced-client [--toplevel | --window W H] [--rects N] [--size PX] [--full-damage] [--surface-damage] [--xrgb]
//
//   --toplevel        a full-screen xdg_toplevel instead of an overlay-layer surface
//   --window W H      a toplevel W x H pixels, not full screen
//   --xrgb            XRGB8888 buffers instead of ARGB8888
//   --rects N         rectangles changed per frame (default 40; 0: commits with no damage are skipped)
//   --size PX         their side in pixels (default 48)
//   --full-damage     the whole buffer damaged at each commit
//   --surface-damage  wl_surface.damage instead of damage_buffer
//
// Runs until it is ended.

#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Global fills these in during the first roundtrip. One stays null if the compositor does not
// offer that interface, so main checks them before use.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
zwlr_layer_shell_v1* layerShell = nullptr;
xdg_wm_base* wmBase = nullptr;
// The handlers and main share these. configured ends the wait for a size, closed ends either loop,
// and frameDue starts true because no callback precedes the first frame.
int32_t width = 0, height = 0;
bool configured = false, closed = false, frameDue = true;

// Binding above the advertised version is a protocol error, so wl_compositor gets the lower of the
// two: 6 offered binds 4, 3 offered binds 3. Version 4 is where surfaces gain damage_buffer.
void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, version < 4 ? version : 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        layerShell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{Global, GlobalRemove};

// A client that leaves pings unanswered may be treated as hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase{Ping};

// The configure has to be acknowledged before a buffer is committed. The size is the compositor's
// choice, since main requests none.
void LayerConfigure(void*, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t w, uint32_t h) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
    configured = true;
}
void LayerClosed(void*, zwlr_layer_surface_v1*) { closed = true; }
const zwlr_layer_surface_v1_listener kLayer{LayerConfigure, LayerClosed};

// This event closes a configure sequence, so ToplevelConfigure has already stored any size.
// Without a positive width and height main goes on waiting.
void SurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    configured = width > 0 && height > 0;
}
const xdg_surface_listener kXdgSurface{SurfaceConfigure};
int32_t asked = 0;  // a window of a fixed size ignores the compositor's suggestion
// A zero dimension leaves the choice to the client, so the earlier value stays.
void ToplevelConfigure(void*, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    if (asked != 0) return;
    if (w > 0) width = w;
    if (h > 0) height = h;
}
void ToplevelClose(void*, xdg_toplevel*) { closed = true; }
// The two null entries are for events of later xdg_toplevel versions, which cannot arrive because
// xdg_wm_base is bound at version 1.
const xdg_toplevel_listener kToplevel{ToplevelConfigure, ToplevelClose, nullptr, nullptr};

// A frame callback fires once, so it is destroyed here and main requests a new one with each
// commit.
void FrameDone(void*, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    frameDue = true;
}
const wl_callback_listener kFrame{FrameDone};

// One third of the shared pool. From its commit until Release the compositor may read the pixels,
// so main draws only into a buffer that is not busy.
struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    bool busy = false;
};
void Release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kRelease{Release};

// The monotonic clock keeps the pacing unaffected by changes to the wall clock.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    bool toplevel = false, fullDamage = false, surfaceDamage = false, xrgb = false;
    int rects = 40, side = 48;
    int32_t windowWidth = 0, windowHeight = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--toplevel") toplevel = true;
        else if (a == "--full-damage") fullDamage = true;
        else if (a == "--surface-damage") surfaceDamage = true;
        else if (a == "--xrgb") xrgb = true;
        else if (a == "--window" && i + 2 < argc) {
            // A fixed size implies a toplevel. Text that is not a number becomes 0, and the window
            // is then made full screen.
            toplevel = true;
            windowWidth = std::atoi(argv[++i]);
            windowHeight = std::atoi(argv[++i]);
        }
        else if (a == "--rects" && i + 1 < argc) rects = std::atoi(argv[++i]);
        else if (a == "--size" && i + 1 < argc) side = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: orrin-bench-paced-client [--toplevel | --window W H] [--rects N] [--size PX] [--full-damage] [--surface-damage] [--xrgb]\n");
            return 2;
        }
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return std::fprintf(stderr, "no Wayland display\n"), 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    // The roundtrip returns once the registry's initial announcements have been dispatched, so a
    // pointer still null here means the interface was not offered.
    wl_display_roundtrip(display);
    if (compositor == nullptr || shm == nullptr || (toplevel ? wmBase == nullptr : layerShell == nullptr))
        return std::fprintf(stderr, "the compositor lacks a global this client needs\n"), 1;

    wl_surface* surface = wl_compositor_create_surface(compositor);
    if (toplevel) {
        xdg_wm_base_add_listener(wmBase, &kWmBase, nullptr);
        xdg_surface* xs = xdg_wm_base_get_xdg_surface(wmBase, surface);
        xdg_surface_add_listener(xs, &kXdgSurface, nullptr);
        xdg_toplevel* top = xdg_surface_get_toplevel(xs);
        xdg_toplevel_add_listener(top, &kToplevel, nullptr);
        // With the size set beforehand, the first SurfaceConfigure already succeeds, and asked
        // stops ToplevelConfigure from replacing it.
        if (windowWidth > 0 && windowHeight > 0) {
            width = windowWidth, height = windowHeight, asked = 1;
        } else {
            xdg_toplevel_set_fullscreen(top, nullptr);
        }
    } else {
        zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(layerShell, surface, nullptr, 3, "bench");
        zwlr_layer_surface_v1_add_listener(layer, &kLayer, nullptr);
        // The four edge bits, 1 + 2 + 4 + 8. Anchored to opposite edges both ways, the surface may
        // leave its size unset and be given one by the compositor.
        zwlr_layer_surface_v1_set_anchor(layer, 15);
        // With -1 the surface extends under panels instead of being moved clear of the space they
        // reserve.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1);
    }
    // Tells the compositor that nothing behind the surface shows through, even with an alpha
    // channel. The region is copied, so it can be destroyed straight away.
    wl_region* opaque = wl_compositor_create_region(compositor);
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    // This commit carries no buffer: it asks for the first configure, and attaching a buffer
    // before that is a protocol error.
    wl_surface_commit(surface);
    while (!configured && !closed && wl_display_dispatch(display) >= 0) {
    }
    if (!configured) return std::fprintf(stderr, "never configured\n"), 1;

    // Four bytes a pixel: 1920 x 1080 gives a stride of 7680 and 8294400 bytes a buffer, 24883200
    // for the three.
    const int32_t stride = width * 4;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    std::array<Buffer, 3> buffers;
    // The compositor maps the same memory through this descriptor, so pixels written here need no
    // copy over the socket.
    const int fd = memfd_create("orrin-bench-paced-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes * buffers.size())) != 0) return 1;
    auto* memory = static_cast<std::byte*>(mmap(nullptr, bytes * buffers.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (memory == MAP_FAILED) return 1;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes * buffers.size()));
    for (size_t i = 0; i < buffers.size(); ++i) {
        Buffer& b = buffers[i];
        b.pixels = reinterpret_cast<uint32_t*>(memory + bytes * i);
        for (size_t p = 0; p < bytes / 4; ++p) b.pixels[p] = 0xff204060u;
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(bytes * i), width, height, stride,
                                                xrgb ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888);
        wl_buffer_add_listener(b.buffer, &kRelease, &b);
    }

    const double period = 1.0 / 15;
    double next = Now();
    uint32_t frame = 0;
    bool first = true;
    // A frame needs both the 15 Hz tick and the previous frame's callback, so a slower compositor
    // lowers the rate.
    while (!closed) {
        wl_display_dispatch_pending(display);
        wl_display_flush(display);
        const double now = Now();
        if (now >= next && frameDue) {
            // Counted from now, not from the missed deadline, so a late frame is not followed by a
            // burst. A tick that finds all three buffers busy is skipped.
            next = now + period;
            Buffer* free = nullptr;
            for (Buffer& b : buffers)
                if (!b.busy) free = &b;
            // With no rectangles the first frame is still committed, because a surface appears
            // only once it has a buffer.
            if (free != nullptr && (rects > 0 || first)) {
                ++frame;
                wl_surface_attach(surface, free->buffer, 0, 0);
                for (int r = 0; r < rects; ++r) {
                    // Each rectangle falls a few pixels per frame, as a petal does.
                    const int32_t x = (r * 211) % (width - side);
                    // At height 1080 and side 48, rectangle 2 in frame 10 is at (194 + 30) % 1032
                    // = 224, and at 227 in the next.
                    const int32_t y = static_cast<int32_t>((r * 97 + frame * 3) % static_cast<uint32_t>(height - side));
                    for (int32_t row = y; row < y + side; ++row)
                        for (int32_t col = x; col < x + side; ++col)
                            free->pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] = 0xff000000u | (frame * 0x10101u);
                    if (fullDamage) continue;
                    // The three extra rows above take in where the rectangle was a frame ago: at y
                    // = 227 the damage covers rows 224 to 274. Both calls can use the same numbers
                    // because no buffer scale is set.
                    if (surfaceDamage) wl_surface_damage(surface, x, y - 3, side, side + 3);
                    else wl_surface_damage_buffer(surface, x, y - 3, side, side + 3);
                }
                if (fullDamage || first) wl_surface_damage_buffer(surface, 0, 0, width, height);
                first = false;
                // The callback request belongs to the pending state, so it must come before the
                // commit it is to report on.
                wl_callback_add_listener(wl_surface_frame(surface), &kFrame, nullptr);
                frameDue = false;
                free->busy = true;
                wl_surface_commit(surface);
                wl_display_flush(display);
            }
        }
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        const int wait = static_cast<int>((next - Now()) * 1000);
        if (poll(&p, 1, wait > 0 ? wait : 0) > 0 && wl_display_dispatch(display) < 0) break;
        // The tick is due but the callback is not in, so wait up to 100 ms for an event rather
        // than spin.
        if (wait <= 0 && !frameDue && poll(&p, 1, 100) > 0 && wl_display_dispatch(display) < 0) break;
    }
    return 0;
}
