#pragma once
// The session's idle source, chosen once by what the session offers:
// ext_idle_notifier_v1, else org_kde_kwin_idle on Wayland; GNOME's idle
// monitor on the session bus; the X server's IDLETIME counter, where the
// session is X11 (Xwayland's counter sees only its own clients' input, so a
// Wayland session never falls back to it).

#include "platform/idle/idle_source.h"
#include "platform/idle/session_bus.h"

#include <chrono>
#include <memory>

namespace orrin {

// nullptr: none. `bus` may be null; a GNOME source reads from it.
[[nodiscard]] std::unique_ptr<IdleSource> OpenIdleSource(
    std::chrono::milliseconds timeout, const IdleListener& listener, SessionBus* bus);

}  // namespace orrin
