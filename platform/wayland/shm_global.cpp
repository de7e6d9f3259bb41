/*
 * Binds the compositor's wl_shm and wl_compositor through a registry that lives only for the call.
 * The registry is made from a display wrapper, so the announcements reach the listener on the
 * caller's queue during one round trip, and owning handles then take what it bound.
 */
#include "platform/wayland/shm_global.h"

#include <cstring>

namespace orrin {
namespace {

struct Found {
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* found = static_cast<Found*>(data);
    // The first global of a kind wins; binding a second would overwrite the pointer and leak its
    // proxy.
    if (found->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
        found->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (found->compositor == nullptr && std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // Regions are there from the first version; nothing later is needed.
        (void)version;
        found->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{&OnGlobal, &OnGlobalRemove};

}  // namespace

ShmGlobals BindShm(wl_display* display, wl_event_queue* queue) {
    if (display == nullptr || queue == nullptr) return {};
    WlDisplayWrapper onQueue(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!onQueue) return {};
    // This must precede wl_display_get_registry: a new proxy takes its parent's queue when
    // created, and the bound globals take the registry's.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue.get()), queue);
    WlRegistry registry(wl_display_get_registry(onQueue.get()));
    if (!registry) return {};
    Found found;
    wl_registry_add_listener(registry.get(), &kRegistryListener, &found);
    // Fills found, whose address the listener holds, before it is read.
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    ShmGlobals bound{WlShm(found.shm), WlCompositor(found.compositor)};  // owned either way
    if (!answered) return {};
    return bound;
}

}  // namespace orrin
