/*
 * Binds one seat and keeps its device objects in step with the capabilities the seat reports.
 * Follow takes in each capabilities event, makes or releases the devices and tells the holder
 * through its callbacks. The holder hears of a pointer's end before the release, and of a
 * keyboard's after it.
 */
#include "platform/wayland/seat_devices.h"

#include <algorithm>
#include <utility>

namespace orrin {
namespace {

void OnSeatName(void*, wl_seat*, const char*) {}

}  // namespace

// Binding above the offered version is a protocol error, hence the minimum: an offer of 8 binds 5,
// an offer of 3 binds 3.
SeatDevices::SeatDevices(wl_registry* registry, uint32_t name, uint32_t offeredVersion, Listeners listeners)
    : global_(name),
      listeners_(std::move(listeners)),
      seat_(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(offeredVersion, kVersion)))) {
    static constexpr wl_seat_listener kSeatListener{&SeatDevices::OnCapabilities, &OnSeatName};
    if (seat_) wl_seat_add_listener(seat_.get(), &kSeatListener, this);
}

SeatDevices::~SeatDevices() {
    // The holder's objects made from the pointer go before it.
    DropPointer();
}

void SeatDevices::OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
    static_cast<SeatDevices*>(data)->Follow(capabilities);
}

// The event carries the whole set, so a missing bit means the device is gone, and a repeated set
// makes nothing twice.
void SeatDevices::Follow(uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0) {
        DropPointer();
    } else if (!pointer_ && listeners_.pointer != nullptr) {
        pointer_.reset(wl_seat_get_pointer(seat_.get()));
        if (pointer_) {
            wl_pointer_add_listener(pointer_.get(), listeners_.pointer, listeners_.data);
            if (listeners_.pointerChanged) listeners_.pointerChanged(pointer_.get());
        }
    }
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (keyboard && !keyboard_ && listeners_.keyboard != nullptr) {
        keyboard_.reset(wl_seat_get_keyboard(seat_.get()));
        if (keyboard_) wl_keyboard_add_listener(keyboard_.get(), listeners_.keyboard, listeners_.data);
    }
    if (!keyboard) keyboard_.reset();
    // Judged by the flag, since keyboard_ stays null for a holder without a keyboard listener.
    const bool gone = hasKeyboard_ && !keyboard;
    hasKeyboard_ = keyboard;
    // Last: the holder may ask about the seat from here.
    if (gone && listeners_.keyboardGone) listeners_.keyboardGone();
}

void SeatDevices::DropPointer() {
    if (!pointer_) return;
    if (listeners_.pointerChanged) listeners_.pointerChanged(nullptr);
    pointer_.reset();
}

}  // namespace orrin
