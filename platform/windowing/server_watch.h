#pragma once
// A connection of our own to a display server, kept only to see it close:
// its socket reads end-of-file once the server has gone. Each backend makes
// its own (X11: WatchX11Server, Wayland: WatchWaylandServer). A server that
// could not be reached at all has a watch too, with no socket: it counts
// as gone.

namespace orrin {

class ServerWatch {
public:
    virtual ~ServerWatch() = default;
    // The connection's socket, owned by the watch; -1 without one.
    [[nodiscard]] virtual int Socket() const = 0;
};

}  // namespace orrin
