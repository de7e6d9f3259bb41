#pragma once
// SeatInput: what the program learns from the compositor's seats on a
// connection of Qt's, beside Qt's own input, on an event queue of its own:
// how far the pointer has travelled since it began (the compositor's
// relative motion, which never tells a position and so cannot be wrong about
// one), and when a seat last lost its keyboard.
//
//   SeatInput input(display);               // from now on
//   if (input.HasTravel()) TPointF t = input.Travelled();
//   if (input.KeyboardLostSince(ms)) ...    // a keyboard unplugged, not a switch away
//
// Events are taken in at each call (never waiting): Qt's connection reads
// them off the socket.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wayland/wayland_handles.h"

struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;

namespace orrin {

class SeatInput {
public:
    explicit SeatInput(wl_display* display);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    // The compositor reports relative motion (and a seat has a pointer).
    [[nodiscard]] bool HasTravel();
    // The pointer's motion since this object was made, in surface units
    // (the compositor's accelerated motion, as the pointer moves on screen).
    struct Travel {
        double dx = 0;
        double dy = 0;
    };
    [[nodiscard]] Travel Travelled();
    // Whether a seat lost its keyboard at or after `clockMs` (the
    // millisecond clock of timeGetTime).
    [[nodiscard]] bool KeyboardLostSince(uint32_t clockMs);

    struct Seat;
    void KeyboardGone();  // from a seat's events

private:
    void Pump();
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_display* display_;
    WlEventQueue queue_;
    WlDisplayWrapper onQueue_;
    WlRegistry registry_;
    zwp_relative_pointer_manager_v1* relative_ = nullptr;
    std::vector<std::unique_ptr<Seat>> seats_;
    Travel travelled_;
    bool lostKeyboard_ = false;
    uint32_t keyboardLostAt_ = 0;
};

}  // namespace orrin
