/*
 * Asks an X server about windows, the pointer and the root window, and maps or unmaps windows.
 * Calls that take a window id connect for that call alone and disconnect on return; the pointer,
 * root and screen-change queries share the connection PointerConnection keeps. Queries wait for
 * their reply, and a missing one gives false with the caller's output untouched.
 */
#include "platform/x11/x11.h"

#include <cstdlib>

#include <xcb/randr.h>

#include "platform/x11/xcb_handles.h"

namespace orrin {

XcbConnection ConnectToDisplay(const char* name) {
    if (!name && !std::getenv("DISPLAY")) return nullptr;
    XcbConnection c(xcb_connect(name, nullptr));
    // xcb_connect hands back an object even when connecting fails, so the error has to be asked
    // for; the owner disconnects it on this return too.
    if (!c || xcb_connection_has_error(c.get())) return nullptr;
    return c;
}

bool IsWindow(XWindowId window) {
    auto c = ConnectToDisplay();
    if (!c || window == 0) return false;
    // An unknown id is answered with an error, which arrives here as a null reply.
    auto reply = Owned(xcb_get_window_attributes_reply(c.get(), xcb_get_window_attributes(c.get(), window), nullptr));
    return reply != nullptr;
}

namespace {

// Asked on every pointer move: one connection kept for the process.
xcb_connection_t* PointerConnection() {
    static XcbConnection c;
    // An xcb connection in error never recovers, so it is dropped and a new one tried; when that
    // fails too, null is returned and the next call tries again.
    if (c && xcb_connection_has_error(c.get())) c.reset();
    if (!c) c = ConnectToDisplay();
    return c.get();
}

const xcb_screen_t* FirstScreen(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }

}  // namespace

bool QueryPointer(TPoint& position) {
    xcb_connection_t* c = PointerConnection();
    if (!c) return false;
    const xcb_screen_t* screen = FirstScreen(c);
    if (!screen) return false;
    auto pointer = Owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    if (!pointer) return false;
    position = TPoint{pointer->root_x, pointer->root_y};
    return true;
}

bool QueryRootBounds(TRect& bounds) {
    // The size in the connection's set-up is the size at connection time;
    // the root window's geometry is the size now.
    xcb_connection_t* c = PointerConnection();
    if (!c) return false;
    const xcb_screen_t* screen = FirstScreen(c);
    if (!screen) return false;
    auto geometry = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    if (!geometry) return false;
    bounds = Bounds(0, 0, geometry->width, geometry->height);
    return true;
}

bool QueryLastScreenChange(uint32_t& serverTime) {
    xcb_connection_t* c = PointerConnection();
    if (!c) return false;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present) return false;
    const xcb_screen_t* screen = FirstScreen(c);
    if (!screen) return false;
    // Asked only for a far move, so the version is told each time; the
    // "current" resources are what the server has, without probing outputs.
    auto version = Owned(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    // The "current" request came with RandR 1.3: a server answering 1.2 is turned away here, 1.3
    // passes.
    if (!version || (version->major_version == 1 && version->minor_version < 3)) return false;
    auto resources = Owned(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    if (!resources) return false;
    serverTime = resources->timestamp;
    return true;
}

bool ShowWindow(XWindowId window, int command) {
    auto c = ConnectToDisplay();
    // Mapping and unmapping have no reply to tell of a bad id, so the window's existence is asked
    // first.
    if (!c || !IsWindow(window)) return false;
    if (command == SW_HIDE) xcb_unmap_window(c.get(), window);
    else xcb_map_window(c.get(), window);
    // Requests wait in xcb's buffer, and disconnecting does not send them: without the flush the
    // window would stay as it was.
    xcb_flush(c.get());
    return true;
}

bool GetWindowRect(XWindowId window, TRect& rect) {
    auto c = ConnectToDisplay();
    if (!c || window == 0) return false;
    auto geometry = Owned(xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr));
    if (!geometry) return false;
    // The geometry's own x and y are relative to the parent, so the window's origin is translated
    // to the root instead, however deeply it is nested. That origin lies inside the border: at 100
    // with width 200 and border 2, left is 98 and right 302.
    auto origin = Owned(xcb_translate_coordinates_reply(
        c.get(), xcb_translate_coordinates(c.get(), window, geometry->root, 0, 0), nullptr));
    if (!origin) return false;
    const int32_t border = geometry->border_width;
    rect.left = origin->dst_x - border;
    rect.top = origin->dst_y - border;
    rect.right = origin->dst_x + geometry->width + border;
    rect.bottom = origin->dst_y + geometry->height + border;
    return true;
}

}  // namespace orrin
