#pragma once
// While Qt connects to its display server, that server going away ends the
// process in Qt's own ways: an exit with status 1 (on Wayland past every exit
// handler, just after its message), an abort after a fatal message ("could
// not connect to display"), or a crash where its start-up follows a reply
// that never came. A server that goes away is no fault of
// the program, and every other way it ends then ends with status 0; the
// guard makes these do the same, and only when a watched server is seen
// gone: any other crash stays a crash.
//
//   DisplayLossGuard guard(sockets);  // of connections kept open meanwhile (ServerWatch)
//   ... Qt starts and connects ...
//   // the guard's end puts every handler back

#include <span>

namespace orrin {

class DisplayLossGuard {
public:
    explicit DisplayLossGuard(std::span<const int> serverSockets);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;
};

// Whether one of `serverSockets` has been closed by its server, or is -1
// (a server never reached); safe in a signal handler.
[[nodiscard]] bool AServerHasGone(std::span<const int> serverSockets);

}  // namespace orrin
