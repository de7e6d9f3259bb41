#pragma once
// What keeps the saver away although the user is idle: a video player or a
// presentation that asked the desktop not to idle. On the session bus that is
// either GNOME's session manager (asked for its idle flag) or
// org.freedesktop.ScreenSaver, which the watch offers itself where nobody
// else does: an inhibition held there ends with UnInhibit or when its holder
// leaves the bus, so a player that crashed holds nothing.
//
// On Wayland the compositor keeps its own inhibitors out of the idle
// protocols; on X11 a player that resets the server's screen saver resets
// the idle counter as well.

#include "platform/idle/session_bus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace orrin {

class Inhibitions {
public:
    // `released` runs when an inhibition ends (the last one held here, or one
    // of the session manager's); Held() says whether others remain.
    [[nodiscard]] static std::unique_ptr<Inhibitions> Start(SessionBus& bus, std::function<void()> released);

    [[nodiscard]] bool Held();
    // Where inhibitions are read, for the one line on stderr; empty: nowhere.
    [[nodiscard]] const std::string& Description() const { return description_; }

private:
    explicit Inhibitions(SessionBus& bus, std::function<void()> released)
        : bus_(bus), released_(std::move(released)) {}
    bool Offer();
    void Drop(uint32_t cookie);

    static int Inhibit(sd_bus_message* m, void* self, sd_bus_error* error);
    static int UnInhibit(sd_bus_message* m, void* self, sd_bus_error* error);
    static int GetActive(sd_bus_message* m, void* self, sd_bus_error* error);
    static int SimulateUserActivity(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnInhibitorRemoved(sd_bus_message* m, void* self, sd_bus_error* error);
    static const sd_bus_vtable kVTable[];

    SessionBus& bus_;
    std::function<void()> released_;
    std::string description_;
    bool session_manager_ = false;
    bool own_service_ = false;
    uint32_t next_cookie_ = 0;
    std::map<uint32_t, std::string> holders_;  // cookie -> the holder's unique bus name
    SdBusSlot objects_[2];
    SdBusSlot owner_slot_;
    SdBusSlot removed_slot_;
};

}  // namespace orrin
