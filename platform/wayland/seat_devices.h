#pragma once
// SeatDevices: one of the compositor's seats, bound from a registry, with the
// pointer and keyboard it has now, taken and let go as its capabilities
// change. Its holder gives listeners for the devices it wants; a device
// without a listener is never taken (a keyboard taken costs the compositor a
// keymap and focus events).
//
//   SeatDevices::Listeners l{&kPointerListener, &kKeyboardListener, mine};
//   l.pointerChanged = [](wl_pointer* p) { ... };   // taken, or null: about to go
//   l.keyboardGone = [] { ... };                     // the seat lost its keyboard
//   auto seat = std::make_unique<SeatDevices>(registry, name, offeredVersion, std::move(l));
//
// Its events come on the queue of the registry it was bound through; the
// devices' listeners get `data`.

#include <cstdint>
#include <functional>

#include "platform/wayland/wayland_handles.h"

namespace orrin {

namespace ignored {
inline void Enter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
inline void Leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
inline void Motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
inline void Button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
inline void Axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
inline void Frame(void*, wl_pointer*) {}
inline void AxisSource(void*, wl_pointer*, uint32_t) {}
inline void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
inline void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
inline void AxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
}  // namespace ignored

// A pointer listener that takes every event of SeatDevices::kVersion (and
// one more) and does nothing with it: a holder sets the handlers it needs.
constexpr wl_pointer_listener IgnoredPointerEvents() {
    return wl_pointer_listener{&ignored::Enter,      &ignored::Leave,    &ignored::Motion,
                               &ignored::Button,     &ignored::Axis,     &ignored::Frame,
                               &ignored::AxisSource, &ignored::AxisStop, &ignored::AxisDiscrete,
                               &ignored::AxisValue120};
}

class SeatDevices {
public:
    struct Listeners {
        const wl_pointer_listener* pointer = nullptr;
        const wl_keyboard_listener* keyboard = nullptr;
        void* data = nullptr;
        std::function<void(wl_pointer*)> pointerChanged;
        std::function<void()> keyboardGone;
    };

    SeatDevices(wl_registry* registry, uint32_t name, uint32_t offeredVersion, Listeners listeners);
    SeatDevices(const SeatDevices&) = delete;
    SeatDevices& operator=(const SeatDevices&) = delete;
    ~SeatDevices();

    // The registry's name of the seat, to tell its removal.
    [[nodiscard]] uint32_t Global() const { return global_; }
    [[nodiscard]] wl_pointer* Pointer() const { return pointer_.get(); }
    [[nodiscard]] wl_keyboard* Keyboard() const { return keyboard_.get(); }

    // The seat's events up to its pointer's axis_discrete, which every
    // holder's pointer listener covers.
    static constexpr uint32_t kVersion = 5;

private:
    static void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
    void Follow(uint32_t capabilities);
    void DropPointer();

    uint32_t global_;
    Listeners listeners_;
    WlSeat seat_;
    WlPointer pointer_;
    WlKeyboard keyboard_;
    bool hasKeyboard_ = false;  // as the seat last said
};

}  // namespace orrin
