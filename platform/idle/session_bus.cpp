#include "platform/idle/session_bus.h"

#include <poll.h>

namespace orrin {

std::unique_ptr<SessionBus> SessionBus::Open() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

bool SessionBus::HasOwner(const char* name) const {
    return sd_bus_get_name_creds(bus_.get(), name, 0, nullptr) >= 0;
}

PollRequest SessionBus::BeforePoll() {
    // Messages read while waiting for a method's reply sit in sd-bus's own
    // queue, and while any do it asks for no input at all: handled first,
    // so that the poll waits for what is really still to come.
    while (sd_bus_process(bus_.get(), nullptr) > 0) {
    }
    sd_bus_flush(bus_.get());
    const int events = sd_bus_get_events(bus_.get());
    return {sd_bus_get_fd(bus_.get()), static_cast<short>(events < 0 ? 0 : events)};
}

bool SessionBus::AfterPoll(short) {
    // Everything queued is handled now: the next poll waits for new bytes only.
    for (;;) {
        const int r = sd_bus_process(bus_.get(), nullptr);
        if (r < 0) return false;
        if (r == 0) break;
    }
    return sd_bus_is_open(bus_.get()) > 0;
}

}  // namespace orrin
