/*
 * Reports idle and active changes from a Wayland compositor through whichever of two idle
 * protocols it announces, preferring the ext one. Watch collects the globals in one roundtrip,
 * then requests a notification for the first seat in a second. After that the caller's poll loop
 * drives everything: BeforePoll and AfterPoll dispatch events, which reach the listener through
 * Idled and Resumed. All of it runs on the thread that calls these methods.
 */
#include "platform/idle/wayland_idle.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "platform/wayland/wayland_handles.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace orrin {
namespace {

// The idle protocols' objects, owned the way the core objects are: their
// bindings are generated for this folder alone.
inline void DestroyExtNotifier(ext_idle_notifier_v1* o) { ext_idle_notifier_v1_destroy(o); }
inline void DestroyExtNotification(ext_idle_notification_v1* o) { ext_idle_notification_v1_destroy(o); }
inline void DestroyKdeIdle(org_kde_kwin_idle* o) { org_kde_kwin_idle_destroy(o); }
// Release is this protocol's destructor request, so the compositor drops its timeout as well as
// the client its proxy.
inline void DestroyKdeTimeout(org_kde_kwin_idle_timeout* o) { org_kde_kwin_idle_timeout_release(o); }
using ExtIdleNotifier = WlOwned<ext_idle_notifier_v1, &DestroyExtNotifier>;
using ExtIdleNotification = WlOwned<ext_idle_notification_v1, &DestroyExtNotification>;
using KdeIdle = WlOwned<org_kde_kwin_idle, &DestroyKdeIdle>;
using KdeIdleTimeout = WlOwned<org_kde_kwin_idle_timeout, &DestroyKdeTimeout>;

// Filled by OnGlobal; a member stays empty when the compositor does not announce that interface.
struct Globals {
    WlSeat seat;
    ExtIdleNotifier ext;
    KdeIdle kde;
};

// Runs once for each global announced. Binding version 1 works with whatever version the
// compositor offers.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    // The first seat: a desktop with several seats runs one session per seat.
    if (!globals.seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        globals.seat.reset(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        globals.ext.reset(static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1)));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        globals.kde.reset(
            static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1)));
    }
}
// Does nothing, but must exist: libwayland aborts on an event whose listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

class WaylandIdle final : public IdleSource {
public:
    WaylandIdle(wl_display* display, IdleListener listener) : display_(display), listener_(std::move(listener)) {}

    // Globals and the notification are made here so that their listeners
    // point at this object, which stays where it is.
    bool Watch(std::chrono::milliseconds timeout) {
        registry_.reset(wl_display_get_registry(display_.get()));
        wl_registry_add_listener(registry_.get(), &kRegistryListener, &globals_);
        // The compositor announces its globals before it answers the roundtrip, so globals_ is
        // complete once this returns. Without a seat neither protocol can be asked for a
        // notification.
        if (wl_display_roundtrip(display_.get()) < 0 || !globals_.seat) return false;
        const auto ms = static_cast<uint32_t>(timeout.count());
        if (globals_.ext) {
            name_ = "ext_idle_notifier_v1";
            ext_.reset(ext_idle_notifier_v1_get_idle_notification(globals_.ext.get(), ms, globals_.seat.get()));
            ext_idle_notification_v1_add_listener(ext_.get(), &kExtListener, this);
        } else if (globals_.kde) {
            name_ = "org_kde_kwin_idle";
            kde_.reset(org_kde_kwin_idle_get_idle_timeout(globals_.kde.get(), globals_.seat.get(), ms));
            org_kde_kwin_idle_timeout_add_listener(kde_.get(), &kKdeListener, this);
        } else {
            return false;
        }
        // Sends the request and waits until the compositor has handled it, so a protocol error
        // shows up here as failure. The listener may already be called during this wait.
        return wl_display_roundtrip(display_.get()) >= 0;
    }

    std::string Name() const override { return name_; }

    PollRequest BeforePoll() override {
        // Events already read into the queue would not wake a poll on the descriptor, so they are
        // handled first. The flush follows, so that requests made by those handlers go out before
        // the wait.
        wl_display_dispatch_pending(display_.get());
        wl_display_flush(display_.get());
        return {wl_display_get_fd(display_.get()), POLLIN};
    }

    bool AfterPoll(short revents) override {
        // Dispatch blocks when there is nothing to read, hence only on POLLIN. If a hangup arrives
        // together with data, the data is read first and the hangup is left for a later round.
        if (revents & POLLIN) return wl_display_dispatch(display_.get()) >= 0;
        return (revents & (POLLHUP | POLLERR)) == 0;
    }

private:
    // The two protocols' events differ only in the proxy type, so one template pair serves both
    // listener tables.
    template <typename T>
    static void Idled(void* self, T*) { static_cast<WaylandIdle*>(self)->listener_(IdleChange::Idle); }
    template <typename T>
    static void Resumed(void* self, T*) { static_cast<WaylandIdle*>(self)->listener_(IdleChange::Active); }
    // Entries follow the protocol's event order, idled before resumed. libwayland keeps a pointer
    // to the table, so it has to outlive the proxy.
    static constexpr ext_idle_notification_v1_listener kExtListener{
        Idled<ext_idle_notification_v1>, Resumed<ext_idle_notification_v1>};
    static constexpr org_kde_kwin_idle_timeout_listener kKdeListener{
        Idled<org_kde_kwin_idle_timeout>, Resumed<org_kde_kwin_idle_timeout>};

    // Declared first, destroyed last: every object below is a proxy of it.
    WlConnection display_;
    IdleListener listener_;
    WlRegistry registry_;
    // Members are destroyed in reverse order, so the notifications below go before the notifier
    // and seat they were made from.
    Globals globals_;
    ExtIdleNotification ext_;
    KdeIdleTimeout kde_;
    std::string name_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenWaylandIdle(std::chrono::milliseconds timeout, IdleListener listener) {
    // Without a named display libwayland would try "wayland-0", which may be
    // another session's compositor.
    if (!std::getenv("WAYLAND_DISPLAY") && !std::getenv("WAYLAND_SOCKET")) return nullptr;
    // A null name leaves the choice to libwayland, which takes an inherited WAYLAND_SOCKET before
    // WAYLAND_DISPLAY.
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    auto source = std::make_unique<WaylandIdle>(display, std::move(listener));
    if (!source->Watch(timeout)) return nullptr;
    return source;
}

}  // namespace orrin
