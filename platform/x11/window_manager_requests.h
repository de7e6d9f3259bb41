#pragma once
// A window that lives inside another program's window (a screen-saver
// daemon's, a settings dialog's preview) has no window manager to talk to:
// its host owns it. Qt's X11 platform still sends the window manager its
// _NET_WM_STATE requests for every window it creates (two of them even for a
// child window), and a host that watches the root window (xsecurelock) logs
// each one as unexpected. Once withheld, this process sends no such request.

namespace orrin {

// Call before the embedded window is created; it holds for the process's life.
void WithholdWindowManagerRequests();

}  // namespace orrin
