#pragma once
// The Wayland objects behind Qt's own connection, where Qt runs on Wayland:
// what a presenter needs to put buffers on a window's surface itself.
//
//   wl_display* display = QtWaylandDisplay();           // null unless Qt runs on Wayland
//   wl_surface* surface = QtWaylandSurface(window);   // null until Qt has made it

struct wl_display;
struct wl_surface;
class QWindow;

namespace orrin {

// Qt's connection to the compositor; null unless Qt's platform is Wayland.
[[nodiscard]] wl_display* QtWaylandDisplay();

// The window's surface as Qt has it now. Qt makes a new one each time the
// window is shown again after being hidden, so it is asked for each time.
[[nodiscard]] wl_surface* QtWaylandSurface(QWindow* window);

}  // namespace orrin
