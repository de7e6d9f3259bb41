#pragma once
// The compositor's wl_shm and wl_compositor, bound on an event queue of the
// caller's own, so that pools, buffers and regions made through them send
// their events there and not to the queue of whoever else shares the
// connection (Qt).
//
//   WlEventQueue queue(wl_display_create_queue(display));
//   ShmGlobals globals = BindShm(display, queue.get());   // globals.shm null if the compositor has none

#include "platform/wayland/wayland_handles.h"

namespace orrin {

struct ShmGlobals {
    WlShm shm;
    WlCompositor compositor;  // for regions; may be null where only the buffers matter
};

// One round trip to the compositor, safe while another thread reads the connection.
[[nodiscard]] ShmGlobals BindShm(wl_display* display, wl_event_queue* queue);

}  // namespace orrin
