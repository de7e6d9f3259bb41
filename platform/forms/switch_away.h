#pragma once
// Switching away: the program's window is no longer the active one. On
// Wayland, Qt also counts a keyboard that goes away (its leave) as the window
// losing the active state; a window whose seat has just lost its keyboard
// has not been switched away from. So there the answer waits a
// moment for the seat's news, and comes only if the program is still
// inactive and no keyboard went. Where the outputs are covered
// (wayland_covers.h), it is the covers losing the keyboard instead.
//
//   WhenSwitchedAway(form, [] { ... });   // for as long as `form` lives

#include <functional>

class QObject;

namespace orrin {

void WhenSwitchedAway(QObject* context, std::function<void()> handler);

}  // namespace orrin
