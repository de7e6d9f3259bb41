/*
 * Adds up relative pointer motion over the seats and notes when a seat loses its keyboard, on an
 * event queue of its own. The registry's handlers make a Seat for each seat announced, and a
 * relative pointer follows once both its pointer and the manager exist. After the constructor's
 * round trips, events are handled in Pump, which each query calls before it answers.
 */
#include "platform/wayland/seat_input.h"

#include <algorithm>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/wayland/seat_devices.h"
#include "relative-pointer-unstable-v1-client-protocol.h"

namespace orrin {

namespace {

void DestroyRelative(zwp_relative_pointer_v1* relative) { zwp_relative_pointer_v1_destroy(relative); }
using RelativePointer = WlOwned<zwp_relative_pointer_v1, &DestroyRelative>;

}  // namespace

// A seat and the relative pointer made from its pointer, while it has one.
struct SeatInput::Seat {
    SeatInput* owner = nullptr;
    wl_pointer* pointer = nullptr;
    RelativePointer relative;
    std::unique_ptr<SeatDevices> devices;  // last: its pointer's end clears `relative` first

    void Follow();
};

namespace {

// The pointer's own events are Qt's business; ours only carries relative motion.
constexpr wl_pointer_listener kPointerListener = IgnoredPointerEvents();
// The first pair of deltas is the accelerated one; the unaccelerated pair is left unused.
// wl_fixed_t counts in 1/256, so a raw 384 adds 1.5.
void OnRelativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                      wl_fixed_t, wl_fixed_t) {
    auto* travel = static_cast<SeatInput::Travel*>(data);
    travel->dx += wl_fixed_to_double(dx);
    travel->dy += wl_fixed_to_double(dy);
}
constexpr zwp_relative_pointer_v1_listener kRelativeListener{&OnRelativeMotion};

}  // namespace

SeatInput::SeatInput(wl_display* display)
    : display_(display), queue_(display != nullptr ? wl_display_create_queue(display) : nullptr), registry_(nullptr) {
    if (!queue_) return;
    // The registry is made through a wrapper already on this queue, so no event of it can land on
    // the default queue, which another thread may dispatch. What is bound from the registry
    // inherits the queue.
    onQueue_.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!onQueue_) return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue_.get()), queue_.get());
    registry_.reset(wl_display_get_registry(onQueue_.get()));
    if (!registry_) return;
    static constexpr wl_registry_listener kRegistryListener{&SeatInput::OnGlobal, &SeatInput::OnGlobalRemove};
    wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
    // The seats now, and what they can do, before the first question.
    wl_display_roundtrip_queue(display, queue_.get());
    // The first round trip announces the globals and binds the seats; their capabilities answer
    // those binds, so they need a second.
    wl_display_roundtrip_queue(display, queue_.get());
}

// Proxies go before the queue they are attached to, which as a member outlives this body.
SeatInput::~SeatInput() {
    seats_.clear();
    if (relative_ != nullptr) zwp_relative_pointer_manager_v1_destroy(relative_);
    registry_.reset();
    onQueue_.reset();
}

void SeatInput::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<SeatInput*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        auto seat = std::make_unique<Seat>();
        seat->owner = self;
        // The callbacks keep this address, which stays valid when seats_ grows because the vector
        // holds pointers.
        Seat* made = seat.get();
        // The pointer only for its relative motion; no keyboard: the seat's
        // capabilities tell when one goes.
        SeatDevices::Listeners listeners{&kPointerListener, nullptr, made, {}, {}};
        listeners.pointerChanged = [made](wl_pointer* pointer) {
            made->relative.reset();
            made->pointer = pointer;
            made->Follow();
        };
        listeners.keyboardGone = [self] { self->KeyboardGone(); };
        seat->devices = std::make_unique<SeatDevices>(registry, name, version, std::move(listeners));
        self->seats_.push_back(std::move(seat));
    } else if (self->relative_ == nullptr && std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        self->relative_ = static_cast<zwp_relative_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
        // Globals come in any order, so seats bound before the manager get their relative pointers
        // here.
        for (auto& seat : self->seats_) seat->Follow();
    }
}

void SeatInput::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto& seats = static_cast<SeatInput*>(data)->seats_;
    seats.erase(std::remove_if(seats.begin(), seats.end(), [name](const auto& s) { return s->devices->Global() == name; }),
                seats.end());
}

// Called when either the pointer or the manager turns up, and does nothing until both are there or
// if the relative pointer exists already. Every seat adds to the same total.
void SeatInput::Seat::Follow() {
    if (pointer == nullptr || relative || owner->relative_ == nullptr) return;
    relative.reset(zwp_relative_pointer_manager_v1_get_relative_pointer(owner->relative_, pointer));
    zwp_relative_pointer_v1_add_listener(relative.get(), &kRelativeListener, &owner->travelled_);
}

void SeatInput::KeyboardGone() {
    lostKeyboard_ = true;
    keyboardLostAt_ = timeGetTime();
}

// Dispatches only events already read from the socket, so it doesn't wait.
void SeatInput::Pump() {
    if (queue_) wl_display_dispatch_queue_pending(display_, queue_.get());
}

bool SeatInput::HasTravel() {
    Pump();
    for (const auto& seat : seats_)
        if (seat->relative) return true;
    return false;
}

// A running total that reading doesn't clear: the difference of two calls is the travel between
// them.
SeatInput::Travel SeatInput::Travelled() {
    Pump();
    return travelled_;
}

// A loss at 5, just after the wrap, asked about since 4294967290 gives 11, so true; a loss at 100
// asked about since 150 gives -50, so false. This holds while the two times are less than about 24
// days apart.
bool SeatInput::KeyboardLostSince(uint32_t clockMs) {
    Pump();
    // The unsigned difference of the millisecond clock survives its wrap.
    return lostKeyboard_ && static_cast<int32_t>(keyboardLostAt_ - clockMs) >= 0;
}

}  // namespace orrin
