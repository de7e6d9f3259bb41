#pragma once
// The few X11 window calls the saver needs for a host's window, over xcb.
// Each call opens its own short connection, so they work whatever Qt's
// platform is; on a display-less system they fail quietly.

#include <cstdint>

#include "platform/core/geometry.h"

namespace orrin {

using XWindowId = uint32_t;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// SW_SHOW maps the window, SW_HIDE unmaps it. False when there is no such window.
bool ShowWindow(XWindowId window, int command);
// The window's outer rectangle (border included) in screen coordinates.
// False, and the rectangle unchanged, when there is no such window.
bool GetWindowRect(XWindowId window, TRect& rect);
bool IsWindow(XWindowId window);
// The pointer's position on the desktop in device pixels. False without a display.
bool QueryPointer(TPoint& position);
// The root window's rectangle now, in device pixels. False without a display.
bool QueryRootBounds(TRect& bounds);
// The server time of the last change of the screens' configuration (a mode,
// a size). False without a display or without the RandR extension.
bool QueryLastScreenChange(uint32_t& serverTime);

}  // namespace orrin
