/*
 * Tries the idle sources in a fixed order and returns the first that opens, so a later one is
 * contacted only after those before it gave null.
 */
#include "platform/idle/open_idle_source.h"

#include "platform/idle/gnome_idle.h"
#include "platform/idle/wayland_idle.h"
#include "platform/idle/x11_idle.h"

#include <cstdlib>

namespace orrin {

std::unique_ptr<IdleSource> OpenIdleSource(
    std::chrono::milliseconds timeout, const IdleListener& listener, SessionBus* bus) {
    if (auto source = OpenWaylandIdle(timeout, listener)) return source;
    if (bus) {
        if (auto source = OpenGnomeIdle(timeout, listener, *bus)) return source;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset, so X11 is still tried.
    if (wayland && *wayland) return nullptr;
    return OpenX11Idle(timeout, listener);
}

}  // namespace orrin
