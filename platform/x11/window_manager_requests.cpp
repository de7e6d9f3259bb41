#include "platform/x11/window_manager_requests.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <atomic>

namespace orrin {
namespace {

std::atomic<bool> withheld{false};

// A request to the window manager is a client message sent to a root window
// (the window-manager conventions send every state change that way).
bool IsWindowManagerRequest(xcb_connection_t* connection, xcb_window_t destination, const char* event) {
    if ((static_cast<uint8_t>(event[0]) & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup == nullptr) return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        if (screen.data->root == destination) return true;
    return false;
}

}  // namespace

void WithholdWindowManagerRequests() { withheld.store(true); }

}  // namespace orrin

// Every xcb_send_event of the process comes here: Qt's X11 platform offers no
// way to create a window without the requests, so they are dropped on the way
// out. The program exports this name (see the CMake file), so that it stands
// in front of libxcb's for Qt's platform plugin too; everything else goes on.
extern "C" xcb_void_cookie_t xcb_send_event(xcb_connection_t* connection, uint8_t propagate, xcb_window_t destination,
                                            uint32_t eventMask, const char* event) {
    using SendEvent = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, uint32_t, const char*);
    static const auto next = reinterpret_cast<SendEvent>(dlsym(RTLD_NEXT, "xcb_send_event"));
    if (orrin::withheld.load() && event != nullptr && orrin::IsWindowManagerRequest(connection, destination, event))
        return xcb_void_cookie_t{0};  // an unchecked request: nobody waits on its cookie
    return next(connection, propagate, destination, eventMask, event);
}
