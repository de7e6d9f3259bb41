#pragma once
// Idle time from the X server's IDLETIME counter (the SYNC extension), told
// by alarms: one for "idle at least the watched time", then one for "less
// than that again". The server wakes the watch; nothing is asked in between.

#include "platform/idle/idle_source.h"

#include <chrono>
#include <memory>

namespace orrin {

// nullptr when there is no X server or it has no IDLETIME counter.
[[nodiscard]] std::unique_ptr<IdleSource> OpenX11Idle(std::chrono::milliseconds timeout, IdleListener listener);

}  // namespace orrin
