#pragma once
// What the idle watch polls: a connection to the session that reports when
// the user has been idle for the watched time and when they are back.
//
//   auto source = OpenIdleSource(timeout, listener, bus);   // nullptr: the session offers none
//   poll on source->BeforePoll(); then source->AfterPoll(revents)

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orrin {

enum class IdleChange { Idle, Active };
using IdleListener = std::function<void(IdleChange)>;

// One descriptor to wait on; fd -1 waits on nothing (the source is fed by
// another connection's events).
struct PollRequest {
    int fd = -1;
    short events = 0;
};

class PollSource {
public:
    virtual ~PollSource() = default;
    // Sends what is queued and says what to wait for; may handle what was
    // already read, so listeners can be called here too.
    [[nodiscard]] virtual PollRequest BeforePoll() = 0;
    // Reads and handles what came; false once the connection is gone.
    [[nodiscard]] virtual bool AfterPoll(short revents) = 0;
};

class IdleSource : public PollSource {
public:
    // The protocol or service it listens to, as said once on stderr.
    [[nodiscard]] virtual std::string Name() const = 0;
};

}  // namespace orrin
