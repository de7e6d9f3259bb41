#pragma once
// Idle time from a Wayland compositor: ext_idle_notifier_v1 where it is
// offered, else KDE's org_kde_kwin_idle. The compositor keeps its own idle
// inhibitors (a video player's surface) out of both, so nothing else has to
// ask about them.

#include "platform/idle/idle_source.h"

#include <chrono>
#include <memory>

namespace orrin {

// nullptr when no compositor answers or it offers neither protocol.
[[nodiscard]] std::unique_ptr<IdleSource> OpenWaylandIdle(std::chrono::milliseconds timeout, IdleListener listener);

}  // namespace orrin
