#pragma once
// One watch per session: a name in the abstract socket space, made from the
// user and the session's display, held for the watch's life. The kernel lets
// go of it when the process ends, however it ends, and it leaves no file.

#include <memory>
#include <string>

#include "platform/core/fd.h"

namespace orrin {

class SessionClaim {
public:
    SessionClaim(const SessionClaim&) = delete;
    SessionClaim& operator=(const SessionClaim&) = delete;
    ~SessionClaim() = default;

    // nullptr when another process holds the claim for `session`.
    [[nodiscard]] static std::unique_ptr<SessionClaim> Take(const std::string& session);

private:
    explicit SessionClaim(Fd fd) : fd_(std::move(fd)) {}
    Fd fd_;
};

// The session a watch belongs to: the Wayland display's socket, else the X
// display (":0" and ":0.0" are one), else empty.
[[nodiscard]] std::string SessionKey();

}  // namespace orrin
