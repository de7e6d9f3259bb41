#pragma once
// Idle time from GNOME's compositor, which offers no Wayland idle protocol to
// clients, only its idle monitor on the session bus: a watch that fires at
// the idle time, and one that fires once at the next activity.

#include "platform/idle/idle_source.h"
#include "platform/idle/session_bus.h"

#include <chrono>
#include <memory>

namespace orrin {

// nullptr when nobody on the bus offers the idle monitor. The source reads
// its events from `bus`, which the caller polls and keeps alive longer.
[[nodiscard]] std::unique_ptr<IdleSource> OpenGnomeIdle(
    std::chrono::milliseconds timeout, IdleListener listener, SessionBus& bus);

}  // namespace orrin
