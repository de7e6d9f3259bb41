#pragma once
// The user's session bus over sd-bus: one descriptor for the watch's poll,
// never a bus started on demand (sd-bus connects only to an address the
// session gives, or the runtime folder's bus socket).

#include "platform/idle/idle_source.h"

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace orrin {

struct SdBusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct SdBusSlotCloser {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct SdBusMessageCloser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using SdBusSlot = std::unique_ptr<sd_bus_slot, SdBusSlotCloser>;
using SdBusMessage = std::unique_ptr<sd_bus_message, SdBusMessageCloser>;

class SessionBus final : public PollSource {
public:
    // nullptr when the session has no bus.
    [[nodiscard]] static std::unique_ptr<SessionBus> Open();

    [[nodiscard]] sd_bus* get() const { return bus_.get(); }
    [[nodiscard]] bool HasOwner(const char* name) const;
    [[nodiscard]] PollRequest BeforePoll() override;
    [[nodiscard]] bool AfterPoll(short revents) override;

private:
    explicit SessionBus(sd_bus* bus) : bus_(bus) {}
    std::unique_ptr<sd_bus, SdBusCloser> bus_;
};

}  // namespace orrin
