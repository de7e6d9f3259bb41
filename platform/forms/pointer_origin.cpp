#include "platform/forms/pointer_origin.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/forms/monitors.h"
#include "platform/windowing/window_system.h"

namespace orrin {
namespace {

// The saver's allowance: a move of more than this on an axis ends it.
constexpr int32_t kMoveAllowance = 10;

int32_t Clamp(int32_t v, int32_t low, int32_t highExclusive) {
    if (v < low) return low;
    if (v >= highExclusive) return highExclusive - 1;
    return v;
}

bool Holds(const TRect& r, TPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Server times wrap every 49.7 days; the nearer way round is the right one.
bool NotLater(uint32_t time, uint32_t than) { return static_cast<int32_t>(time - than) <= 0; }

}  // namespace

bool PointerOrigin::Measure(TPoint position, PointerNews news, std::optional<uint32_t> time, TPoint& origin,
                            const std::function<Desktop()>& desktop) {
    // An enter only ever tells where a pointer stands whose place was not
    // known: every real move also comes as a motion, and an X server's own
    // crossing events may come from a stale or synthetic place.
    if (news == PointerNews::Enter && (known_ || start_ != CursorStart::FromFirstReport)) return false;
    if (!known_) {
        origin = position;
        known_ = true;
        return false;
    }
    if (WithinAllowance(position, origin, kMoveAllowance)) return true;
    const Desktop now = desktop ? desktop() : Desktop{};
    // The server moves the pointer into a screen that shrank at the time of
    // that change; the screens may have changed back since.
    if (time && now.changedAt && NotLater(*time, *now.changedAt)) {
        origin = position;
        return false;
    }
    const TRect& bounds = now.bounds;
    if (!bounds.IsEmpty() && !Holds(bounds, origin))
        origin = TPoint{Clamp(origin.x, bounds.left, bounds.right), Clamp(origin.y, bounds.top, bounds.bottom)};
    return true;
}

CursorStart CursorStartOnThisDisplay() { return CurrentWindowSystem().PointerStart(); }

Desktop DesktopNow() {
    Desktop now;
    now.changedAt = CurrentWindowSystem().LastScreenChange();
    if (const std::optional<TRect> bounds = CurrentWindowSystem().DesktopNow()) {
        now.bounds = *bounds;
        return now;
    }
    TRect all;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const TRect r = DeviceRectOf(*screen);
        if (all.IsEmpty()) all = r;
        else all = TRect{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                         std::max(all.bottom, r.bottom)};
    }
    now.bounds = all;
    return now;
}

}  // namespace orrin
