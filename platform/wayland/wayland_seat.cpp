/*
 * Turns the relative motion of the seats into a pointer position in device pixels, and tells
 * whether a keyboard was lost. Both questions share one object, built at the first of them, which
 * fixes the start point and the pixel ratio for the rest of the run. Without a Wayland display the
 * answers are no position and false.
 */
#include "platform/wayland/wayland_seat.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

#include "platform/forms/monitors.h"
#include "platform/wayland/qt_wayland.h"
#include "platform/wayland/seat_input.h"

namespace orrin {
namespace {

struct Seats {
    SeatInput input;
    TPoint start;  // where the travel is counted from: the primary monitor's middle
    double ratio = 1.0;
};

Seats* TheSeats() {
    // Never destroyed: Qt's connection outlives every object of the program
    // (its event thread may still queue events until the process ends).
    static Seats* seats = [] () -> Seats* {
        // The initializer runs once, so a null display is remembered too and later questions don't
        // look again.
        wl_display* display = QtWaylandDisplay();
        if (display == nullptr) return nullptr;
        auto* made = new Seats{SeatInput(display), TPoint{}, 1.0};
        const TRect primary = PrimaryMonitorRect();
        made->start = TPoint{primary.left + primary.Width() / 2, primary.top + primary.Height() / 2};
        if (const QScreen* screen = QGuiApplication::primaryScreen()) made->ratio = screen->devicePixelRatio();
        return made;
    }();
    return seats;
}

// Adds in double and clamps before the cast, which is undefined for values outside int32_t. Start
// 960 with travel -10.6 gives 949.
int32_t Offset(int32_t start, double travel) {
    const double at = start + std::round(travel);
    if (at <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (at >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(at);
}

}  // namespace

std::optional<TPoint> TravelledPointer() {
    Seats* seats = TheSeats();
    if (seats == nullptr || !seats->input.HasTravel()) return std::nullopt;
    const SeatInput::Travel t = seats->input.Travelled();
    return TPoint{Offset(seats->start.x, t.dx * seats->ratio), Offset(seats->start.y, t.dy * seats->ratio)};
}

bool KeyboardGoneSince(uint32_t clockMs) {
    Seats* seats = TheSeats();
    return seats != nullptr && seats->input.KeyboardLostSince(clockMs);
}

}  // namespace orrin
