#pragma once
// The start point of the saver's move rule: where the pointer stood when the
// saver started, in device pixels of the desktop, and when a reported
// position counts as a move from it.
//
// Where the display server tells the pointer's position truthfully (X11) the
// start point is what it said at start. Native Wayland gives no client a
// global position, and a compositor can tell a wrong one as the window maps
// under the pointer: where it reports the pointer's travel, positions are
// that travel from a start fixed at the start (as on X11); elsewhere the
// first position the window is told about (the compositor's enter, or a
// motion) becomes the start point and is no move.
// Xwayland's idea of the pointer is stale until its first real pointer event,
// and so are the crossing events it makes itself when a window maps under
// that stale pointer: there the first motion becomes the start point. Past
// the start, enters are no news: every real move also comes as a motion. A start point that the desktop no
// longer holds (the screen shrank under the pointer) is where the server has
// put the pointer: the nearest point inside, so the server's own move is no
// move either. The screens can change faster than the saver hears of it (a
// mode set and set back): a position reported no later than the server's
// last change of its screens may be where that change put the pointer, and
// becomes the start point rather than a move.
//
//   PointerOrigin origin;
//   origin.Start(CursorStartOnThisDisplay());         // with cursorOrigin = GetCursorPos()
//   if (origin.Measure(p, PointerNews::Motion, eventTime, cursorOrigin, DesktopNow)) FormMouseMove(p.x, p.y);

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/geometry.h"
#include "platform/windowing/window_system.h"

namespace orrin {

// How the window learnt of a position.
enum class PointerNews { Motion, Enter };

// The desktop as the display server has it now.
struct Desktop {
    TRect bounds;  // all of it, in device pixels
    // The server time of its last change of the screens, where it tells one.
    std::optional<uint32_t> changedAt;
};

class PointerOrigin {
public:
    void Start(CursorStart start) {
        start_ = start;
        known_ = start == CursorStart::FromServer;
    }

    // A position the window was told about, at the server time `time` where
    // the event tells one. Sets `origin` while it is still unknown and when
    // the server has moved the pointer; asks `desktop` how it stands now only
    // when the position is far from `origin`. False when the position is no
    // news of a move (it only told where the pointer stands, or came from a
    // stale server or from the server's own move).
    [[nodiscard]] bool Measure(TPoint position, PointerNews news, std::optional<uint32_t> time, TPoint& origin,
                               const std::function<Desktop()>& desktop);

private:
    CursorStart start_ = CursorStart::FromServer;
    bool known_ = true;
};

// The pointer lies at most `allowance` pixels from `origin` on either axis.
constexpr bool WithinAllowance(TPoint position, TPoint origin, int32_t allowance) {
    const int64_t dx = int64_t{position.x} - origin.x;
    const int64_t dy = int64_t{position.y} - origin.y;
    return dx >= -allowance && dx <= allowance && dy >= -allowance && dy <= allowance;
}

// Where the start point comes from on this display (see above).
CursorStart CursorStartOnThisDisplay();
// The whole desktop as the display server has it now.
Desktop DesktopNow();

}  // namespace orrin
