#include "platform/idle/gnome_idle.h"

#include <cstring>

namespace orrin {
namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

class GnomeIdle final : public IdleSource {
public:
    GnomeIdle(SessionBus& bus, IdleListener listener) : bus_(bus), listener_(std::move(listener)) {}

    bool Watch(std::chrono::milliseconds timeout) {
        sd_bus* bus = bus_.get();
        sd_bus_slot* slot = nullptr;
        // The monitor sends WatchFired to the watch's owner alone, from its
        // unique name: a match on the service's well-known name would never
        // see it. Watch ids tell the monitor's signals from any other's.
        if (sd_bus_match_signal(bus, &slot, nullptr, kPath, kInterface, "WatchFired", &GnomeIdle::OnFired, this) < 0)
            return false;
        fired_slot_.reset(slot);
        const std::string owner_rule =
            std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") + kService + "'";
        if (sd_bus_add_match(bus, &slot, owner_rule.c_str(), &GnomeIdle::OnOwnerChanged, this) < 0) return false;
        owner_slot_.reset(slot);
        idle_watch_ = AddWatch("AddIdleWatch", static_cast<uint64_t>(timeout.count()));
        if (idle_watch_ == 0) return false;
        // Already idle that long: the watch fires only when the time is crossed.
        uint64_t idle_ms = 0;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus, kService, kPath, kInterface, "GetIdletime", nullptr, &reply, "") >= 0) {
            SdBusMessage owned(reply);
            if (sd_bus_message_read(reply, "t", &idle_ms) >= 0 &&
                idle_ms >= static_cast<uint64_t>(timeout.count())) {
                BecomeIdle();
            }
        }
        return true;
    }

    ~GnomeIdle() override {
        for (const uint32_t id : {idle_watch_, active_watch_}) {
            if (id != 0) sd_bus_call_method_async(bus_.get(), nullptr, kService, kPath, kInterface, "RemoveWatch", nullptr, nullptr, "u", id);
        }
    }

    std::string Name() const override { return "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)"; }
    // Fed by the bus's descriptor, which the caller polls.
    PollRequest BeforePoll() override { return {}; }
    bool AfterPoll(short) override { return !gone_; }

private:
    uint32_t AddWatch(const char* method, uint64_t ms) {
        sd_bus_message* reply = nullptr;
        const int r = ms == 0 ? sd_bus_call_method(bus_.get(), kService, kPath, kInterface, method, nullptr, &reply, "")
                              : sd_bus_call_method(bus_.get(), kService, kPath, kInterface, method, nullptr, &reply, "t", ms);
        if (r < 0) return 0;
        SdBusMessage owned(reply);
        uint32_t id = 0;
        if (sd_bus_message_read(reply, "u", &id) < 0) return 0;
        return id;
    }

    void BecomeIdle() {
        // Asked for before telling, so that activity while the saver starts is seen.
        if (active_watch_ == 0) active_watch_ = AddWatch("AddUserActiveWatch", 0);
        listener_(IdleChange::Idle);
    }

    static int OnFired(sd_bus_message* message, void* self_, sd_bus_error*) {
        auto* self = static_cast<GnomeIdle*>(self_);
        uint32_t id = 0;
        if (sd_bus_message_read(message, "u", &id) < 0 || id == 0) return 0;
        if (id == self->idle_watch_) {
            self->BecomeIdle();
        } else if (id == self->active_watch_) {
            self->active_watch_ = 0;  // a user-active watch fires once and is gone
            self->listener_(IdleChange::Active);
        }
        return 0;
    }

    static int OnOwnerChanged(sd_bus_message* message, void* self_, sd_bus_error*) {
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) >= 0 && new_owner && !*new_owner) {
            // The compositor is gone, and with it the session.
            auto* self = static_cast<GnomeIdle*>(self_);
            self->gone_ = true;
            self->idle_watch_ = self->active_watch_ = 0;
        }
        return 0;
    }

    SessionBus& bus_;
    IdleListener listener_;
    SdBusSlot fired_slot_;
    SdBusSlot owner_slot_;
    uint32_t idle_watch_ = 0;
    uint32_t active_watch_ = 0;
    bool gone_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> OpenGnomeIdle(std::chrono::milliseconds timeout, IdleListener listener, SessionBus& bus) {
    if (!bus.HasOwner(kService)) return nullptr;
    auto source = std::make_unique<GnomeIdle>(bus, std::move(listener));
    if (!source->Watch(timeout)) return nullptr;
    return source;
}

}  // namespace orrin
