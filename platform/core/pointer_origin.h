#pragma once
// The start point of the saver's move rule: where the pointer stood when the
// saver started, in device pixels of the desktop, and when a reported
// position counts as a move from it.
//
// Where the display server tells the pointer's position truthfully (X11) the
// start point is what it said at start. Where it cannot (native Wayland gives
// no client a global position; Xwayland's idea of the pointer is stale until
// its first real pointer event), the first position the window is told about
// becomes the start point and is no move. A start point that the desktop no
// longer holds (the screen shrank under the pointer) is where the server has
// put the pointer: the nearest point inside, so the server's own move is no
// move either.
//
//   PointerOrigin origin;
//   origin.Start(CursorPosTrustworthy());            // with cursorOrigin = GetCursorPos()
//   if (origin.Measure(p, cursorOrigin, DesktopBounds)) FormMouseMove(p.x, p.y);

#include <functional>

#include "platform/core/geometry.h"

namespace orrin {

class PointerOrigin {
public:
    // `trustworthy`: the start point taken from the server can be believed.
    void Start(bool trustworthy) { known_ = trustworthy; }

    // A position the window was told about. Sets `origin` while it is still
    // unknown and when the server has moved the pointer; asks `desktop` for
    // the desktop's bounds now only when the position is far from `origin`.
    // False when the position only told where the pointer stands.
    [[nodiscard]] bool Measure(TPoint position, TPoint& origin, const std::function<TRect()>& desktop);

private:
    bool known_ = true;
};

// The pointer lies at most `allowance` pixels from `origin` on either axis.
constexpr bool WithinAllowance(TPoint position, TPoint origin, int32_t allowance) {
    const int64_t dx = int64_t{position.x} - origin.x;
    const int64_t dy = int64_t{position.y} - origin.y;
    return dx >= -allowance && dx <= allowance && dy >= -allowance && dy <= allowance;
}

// Whether GetCursorPos can be believed right now on this display (see above).
bool CursorPosTrustworthy();
// The whole desktop in device pixels as the display server has it now.
TRect DesktopBounds();

}  // namespace orrin
