#pragma once
// The compositor's wl_shm, bound on an event queue of the caller's own, so
// that its pools and buffers send their events there and not to the queue
// of whoever else shares the connection (Qt).
//
//   WlEventQueue queue(wl_display_create_queue(display));
//   WlShm shm = BindShm(display, queue.get());   // null if the compositor has none

#include "platform/wayland/wayland_handles.h"

namespace orrin {

// One round trip to the compositor, safe while another thread reads the connection.
[[nodiscard]] WlShm BindShm(wl_display* display, wl_event_queue* queue);

}  // namespace orrin
