#pragma once
// Owners of Wayland client objects: each one destroys its object (or lets go
// of its proxy wrapper) when it goes, like the xcb handles do for X.
//
//   WlBuffer buffer(wl_shm_pool_create_buffer(pool, ...));   // destroyed with `buffer`

#include <wayland-client.h>

#include <memory>

namespace orrin {

template <auto Destroy>
struct WlDestroyer {
    template <typename T>
    void operator()(T* object) const {
        Destroy(object);
    }
};

template <typename T, auto Destroy>
using WlOwned = std::unique_ptr<T, WlDestroyer<Destroy>>;

// libwayland's destroy calls are static in its headers: these give them a
// name that the owners' types can carry across files.
inline void DestroyQueue(wl_event_queue* queue) { wl_event_queue_destroy(queue); }
inline void DestroyShmPool(wl_shm_pool* pool) { wl_shm_pool_destroy(pool); }
inline void DestroyBuffer(wl_buffer* buffer) { wl_buffer_destroy(buffer); }
inline void DestroyShm(wl_shm* shm) { wl_shm_destroy(shm); }
inline void DestroyRegistry(wl_registry* registry) { wl_registry_destroy(registry); }
inline void DestroyDisplayWrapper(wl_display* wrapper) { wl_proxy_wrapper_destroy(wrapper); }
inline void DestroyCompositor(wl_compositor* compositor) { wl_compositor_destroy(compositor); }
inline void DestroyRegion(wl_region* region) { wl_region_destroy(region); }
inline void DestroyCallback(wl_callback* callback) { wl_callback_destroy(callback); }
inline void DestroySurfaceWrapper(wl_surface* wrapper) { wl_proxy_wrapper_destroy(wrapper); }
// Seats and their devices are released where the bound version has the
// request, so the compositor forgets them too; before, the proxy just goes.
inline void ReleaseSeat(wl_seat* seat) {
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(seat);
    else wl_seat_destroy(seat);
}
inline void ReleasePointer(wl_pointer* pointer) {
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(pointer);
    else wl_pointer_destroy(pointer);
}
inline void ReleaseKeyboard(wl_keyboard* keyboard) {
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(keyboard);
    else wl_keyboard_destroy(keyboard);
}
inline void DisconnectDisplay(wl_display* display) { wl_display_disconnect(display); }

using WlEventQueue = WlOwned<wl_event_queue, &DestroyQueue>;
using WlShmPool = WlOwned<wl_shm_pool, &DestroyShmPool>;
using WlBuffer = WlOwned<wl_buffer, &DestroyBuffer>;
using WlShm = WlOwned<wl_shm, &DestroyShm>;
using WlRegistry = WlOwned<wl_registry, &DestroyRegistry>;
using WlCompositor = WlOwned<wl_compositor, &DestroyCompositor>;
using WlRegion = WlOwned<wl_region, &DestroyRegion>;
using WlCallback = WlOwned<wl_callback, &DestroyCallback>;
// A proxy wrapper of a surface someone else owns (Qt): requests made through
// it (a frame callback) send their events to the wrapper's queue.
using WlSurfaceWrapper = WlOwned<wl_surface, &DestroySurfaceWrapper>;
// A wl_display proxy wrapper: the objects made through it send their events
// to the wrapper's queue instead of the connection's default one.
using WlDisplayWrapper = WlOwned<wl_display, &DestroyDisplayWrapper>;
using WlSeat = WlOwned<wl_seat, &ReleaseSeat>;
using WlPointer = WlOwned<wl_pointer, &ReleasePointer>;
using WlKeyboard = WlOwned<wl_keyboard, &ReleaseKeyboard>;
// A connection of our own, as made by wl_display_connect: it must outlive
// every object made through it.
using WlConnection = WlOwned<wl_display, &DisconnectDisplay>;

}  // namespace orrin
