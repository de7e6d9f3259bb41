#include "platform/wayland/seat_input.h"

#include <cstring>

#include "platform/core/clock.h"
#include "relative-pointer-unstable-v1-client-protocol.h"

namespace orrin {

struct SeatInput::Seat {
    SeatInput* owner = nullptr;
    uint32_t name = 0;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    zwp_relative_pointer_v1* relative = nullptr;
    bool keyboard = false;

    ~Seat() {
        if (relative != nullptr) zwp_relative_pointer_v1_destroy(relative);
        if (pointer != nullptr) wl_pointer_destroy(pointer);  // release needs version 3
        if (seat != nullptr) wl_seat_destroy(seat);
    }
    void Follow();
};

namespace {

// The pointer's own events are Qt's business; ours only carries relative motion.
void PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void PointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
constexpr wl_pointer_listener kPointerListener{&PointerEnter,      &PointerLeave,    &PointerMotion,
                                               &PointerButton,     &PointerAxis,     &PointerFrame,
                                               &PointerAxisSource, &PointerAxisStop, &PointerAxisDiscrete,
                                               &PointerAxisValue120};
// The seat's events up to its pointer's axis_discrete; the listener above
// covers those and one more.
constexpr uint32_t kSeatVersion = 5;

void OnRelativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                      wl_fixed_t, wl_fixed_t) {
    auto* travel = static_cast<SeatInput::Travel*>(data);
    travel->dx += wl_fixed_to_double(dx);
    travel->dy += wl_fixed_to_double(dy);
}
constexpr zwp_relative_pointer_v1_listener kRelativeListener{&OnRelativeMotion};

void OnCapabilities(void* data, wl_seat*, uint32_t capabilities);
void OnSeatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener{&OnCapabilities, &OnSeatName};

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

SeatInput::SeatInput(wl_display* display)
    : display_(display), queue_(display != nullptr ? wl_display_create_queue(display) : nullptr), registry_(nullptr) {
    if (!queue_) return;
    onQueue_.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!onQueue_) return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue_.get()), queue_.get());
    registry_.reset(wl_display_get_registry(onQueue_.get()));
    if (!registry_) return;
    static constexpr wl_registry_listener kRegistryListener{&SeatInput::OnGlobal, &OnGlobalRemove};
    wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
    // The seats now, and what they can do, before the first question.
    wl_display_roundtrip_queue(display, queue_.get());
    wl_display_roundtrip_queue(display, queue_.get());
}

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
        seat->name = name;
        seat->seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, version < kSeatVersion ? version : kSeatVersion));
        wl_seat_add_listener(seat->seat, &kSeatListener, seat.get());
        self->seats_.push_back(std::move(seat));
    } else if (self->relative_ == nullptr && std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        self->relative_ = static_cast<zwp_relative_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
        for (auto& seat : self->seats_) seat->Follow();
    }
}

namespace {

void OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
    auto* seat = static_cast<SeatInput::Seat*>(data);
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (seat->keyboard && !keyboard) seat->owner->KeyboardGone();
    seat->keyboard = keyboard;
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0) {
        if (seat->pointer == nullptr) {
            seat->pointer = wl_seat_get_pointer(seat->seat);
            wl_pointer_add_listener(seat->pointer, &kPointerListener, seat);
        }
    } else if (seat->pointer != nullptr) {
        if (seat->relative != nullptr) zwp_relative_pointer_v1_destroy(seat->relative);
        seat->relative = nullptr;
        wl_pointer_destroy(seat->pointer);
        seat->pointer = nullptr;
    }
    seat->Follow();
}

}  // namespace

void SeatInput::Seat::Follow() {
    if (pointer == nullptr || relative != nullptr || owner->relative_ == nullptr) return;
    relative = zwp_relative_pointer_manager_v1_get_relative_pointer(owner->relative_, pointer);
    zwp_relative_pointer_v1_add_listener(relative, &kRelativeListener, &owner->travelled_);
}

void SeatInput::KeyboardGone() {
    lostKeyboard_ = true;
    keyboardLostAt_ = timeGetTime();
}

void SeatInput::Pump() {
    if (queue_) wl_display_dispatch_queue_pending(display_, queue_.get());
}

bool SeatInput::HasTravel() {
    Pump();
    for (const auto& seat : seats_)
        if (seat->relative != nullptr) return true;
    return false;
}

SeatInput::Travel SeatInput::Travelled() {
    Pump();
    return travelled_;
}

bool SeatInput::KeyboardLostSince(uint32_t clockMs) {
    Pump();
    // The unsigned difference of the millisecond clock survives its wrap.
    return lostKeyboard_ && static_cast<int32_t>(keyboardLostAt_ - clockMs) >= 0;
}

}  // namespace orrin
