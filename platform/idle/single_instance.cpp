/*
 * Claims a session by binding a socket to a name built from the user id and a session key. The
 * bound descriptor is the claim itself: nothing listens on it, and a second bind to the same name
 * fails.
 */
#include "platform/idle/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace orrin {

std::unique_ptr<SessionClaim> SessionClaim::Take(const std::string& session) {
    Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return nullptr;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "orrin-idle/" + std::to_string(getuid()) + "/" + session;
    // A leading NUL puts the name in the abstract space; an overlong one is cut.
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    // The length ends with the name, because every byte it covers is part of an abstract name,
    // zeros included. "orrin-idle/1000/x:0" has 19 bytes, giving 2 + 1 + 19 = 22.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), size) != 0) return nullptr;
    return std::unique_ptr<SessionClaim>(new SessionClaim(std::move(fd)));
}

std::string SessionKey() {
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        if (*wayland == '/') return wayland;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        return std::string(runtime ? runtime : "") + "/" + wayland;
    }
    if (const char* x = std::getenv("DISPLAY"); x && *x) {
        std::string display = x;
        const auto colon = display.rfind(':');
        // The search starts at the colon so that dots in a host name survive. "unix:0.0" becomes
        // "unix:0", then ":0", and the key is "x:0".
        if (const auto dot = display.find('.', colon == std::string::npos ? 0 : colon); dot != std::string::npos)
            display.resize(dot);
        if (display.rfind("unix:", 0) == 0) display.erase(0, 4);
        return "x" + display;
    }
    return {};
}

}  // namespace orrin
