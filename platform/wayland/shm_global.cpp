#include "platform/wayland/shm_global.h"

#include <cstring>

namespace orrin {
namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* shm = static_cast<wl_shm**>(data);
    if (*shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{&OnGlobal, &OnGlobalRemove};

}  // namespace

WlShm BindShm(wl_display* display, wl_event_queue* queue) {
    if (display == nullptr || queue == nullptr) return nullptr;
    WlDisplayWrapper onQueue(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!onQueue) return nullptr;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue.get()), queue);
    WlRegistry registry(wl_display_get_registry(onQueue.get()));
    if (!registry) return nullptr;
    wl_shm* shm = nullptr;
    wl_registry_add_listener(registry.get(), &kRegistryListener, &shm);
    WlShm bound(nullptr);
    if (wl_display_roundtrip_queue(display, queue) >= 0) bound.reset(shm);
    else if (shm != nullptr) wl_shm_destroy(shm);
    return bound;
}

}  // namespace orrin
