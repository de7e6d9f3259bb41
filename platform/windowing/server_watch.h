#pragma once
// A connection of our own to a display server, kept only to see it close:
// its socket reads end-of-file once the server has gone. Each backend makes
// its own (X11: WatchX11Server, Wayland: WatchWaylandServer). A server that
// could not be reached at all has a watch too, with no socket: it counts
// as gone.

#include <utility>

namespace orrin {

class ServerWatch {
public:
    virtual ~ServerWatch() = default;
    // The connection's socket, owned by the watch; -1 without one.
    [[nodiscard]] virtual int Socket() const = 0;
};

// A watch holding a backend's owner of its connection (null when the server
// could not be reached); SocketOf reads the connection's descriptor.
template <class Connection, auto SocketOf>
class OwnedServerWatch final : public ServerWatch {
public:
    explicit OwnedServerWatch(Connection connection) : connection_(std::move(connection)) {}
    [[nodiscard]] int Socket() const override { return connection_ ? SocketOf(connection_.get()) : -1; }

private:
    Connection connection_;
};

}  // namespace orrin
