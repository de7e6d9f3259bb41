/*
 * Tracks who asks for the session not to go idle, from one of two places picked in Start. With a
 * session manager on the bus, Held asks it each time and its removal signal triggers the callback.
 * Otherwise Offer publishes a service of its own, whose Inhibit calls fill holders_, while
 * UnInhibit and departing bus names empty it through Drop. The handlers are static functions that
 * get the object back from sd-bus's user data pointer.
 */
#include "platform/idle/inhibitions.h"

#include <cerrno>
#include <cstring>

namespace orrin {
namespace {

constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr uint32_t kInhibitIdle = 8;  // the session manager's "idle" flag

}  // namespace

// Each entry's two signature strings must agree with what its handler reads and replies: Inhibit
// takes two strings and answers with a uint32 cookie. The table is static because sd-bus refers to
// it for as long as the objects are registered.
const sd_bus_vtable Inhibitions::kVTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ss", "u", &Inhibitions::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", &Inhibitions::UnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetActive", "", "b", &Inhibitions::GetActive, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SimulateUserActivity", "", "", &Inhibitions::SimulateUserActivity, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The result is never null: when neither place is available, the description stays empty and Held
// answers false. The object is created on the heap before anything is registered, since the
// callbacks keep its address.
std::unique_ptr<Inhibitions> Inhibitions::Start(SessionBus& bus, std::function<void()> released) {
    std::unique_ptr<Inhibitions> inhibitions(new Inhibitions(bus, std::move(released)));
    sd_bus_slot* slot = nullptr;
    if (bus.HasOwner(kSessionManager)) {
        inhibitions->session_manager_ = true;
        inhibitions->description_ = "the session manager's inhibitors (org.gnome.SessionManager)";
        if (sd_bus_match_signal(bus.get(), &slot, kSessionManager, "/org/gnome/SessionManager", kSessionManager,
                                "InhibitorRemoved", &Inhibitions::OnInhibitorRemoved, inhibitions.get()) >= 0) {
            inhibitions->removed_slot_.reset(slot);
        }
    } else if (inhibitions->Offer()) {
        inhibitions->description_ = "inhibitors asked for through org.freedesktop.ScreenSaver";
    }
    return inhibitions;
}

bool Inhibitions::Offer() {
    sd_bus* bus = bus_.get();
    sd_bus_slot* slot = nullptr;
    // Players call either path.
    const char* paths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
    for (int i = 0; i < 2; ++i) {
        if (sd_bus_add_object_vtable(bus, &slot, paths[i], kScreenSaver, kVTable, this) < 0) return false;
        objects_[i].reset(slot);
    }
    // The objects and this match are set up before the name is requested, so the first caller to
    // find the service also finds its methods, and no holder's departure goes unnoticed.
    if (sd_bus_add_match(bus, &slot, "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
                         &Inhibitions::OnOwnerChanged, this) < 0)
        return false;
    owner_slot_.reset(slot);
    // No queueing: a desktop that offers the service already keeps it.
    if (sd_bus_request_name(bus, kScreenSaver, 0) < 0) {
        objects_[0].reset();
        objects_[1].reset();
        owner_slot_.reset();
        return false;
    }
    own_service_ = true;
    return true;
}

// Holders recorded here answer without bus traffic. Otherwise the call to the session manager
// blocks until its reply, and a failed call or unreadable reply counts as not inhibited.
bool Inhibitions::Held() {
    if (!holders_.empty()) return true;
    if (!session_manager_) return false;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_.get(), kSessionManager, "/org/gnome/SessionManager", kSessionManager, "IsInhibited",
                           nullptr, &reply, "u", kInhibitIdle) < 0)
        return false;
    SdBusMessage owned(reply);
    int inhibited = 0;
    return sd_bus_message_read(reply, "b", &inhibited) >= 0 && inhibited;
}

// An unknown or already dropped cookie returns early, so released_ runs only when the map goes
// from one holder to none.
void Inhibitions::Drop(uint32_t cookie) {
    if (holders_.erase(cookie) == 0) return;
    if (holders_.empty()) released_();
}

int Inhibitions::Inhibit(sd_bus_message* m, void* self_, sd_bus_error*) {
    auto* self = static_cast<Inhibitions*>(self_);
    const char *application = nullptr, *reason = nullptr;
    const int r = sd_bus_message_read(m, "ss", &application, &reason);
    if (r < 0) return r;
    const char* sender = sd_bus_message_get_sender(m);
    // Cookie 0 means "none" to some callers.
    do {
        // The counter wraps from 4294967295 to 0, which is skipped, and a cookie still held is
        // passed over so that its entry is not overwritten.
        ++self->next_cookie_;
    } while (self->next_cookie_ == 0 || self->holders_.count(self->next_cookie_));
    self->holders_[self->next_cookie_] = sender ? sender : "";
    return sd_bus_reply_method_return(m, "u", self->next_cookie_);
}

int Inhibitions::UnInhibit(sd_bus_message* m, void* self_, sd_bus_error*) {
    auto* self = static_cast<Inhibitions*>(self_);
    uint32_t cookie = 0;
    const int r = sd_bus_message_read(m, "u", &cookie);
    if (r < 0) return r;
    self->Drop(cookie);
    return sd_bus_reply_method_return(m, "");
}

int Inhibitions::GetActive(sd_bus_message* m, void*, sd_bus_error*) {
    // The saver runs as a program of its own; the watch does not track it here.
    return sd_bus_reply_method_return(m, "b", 0);
}

int Inhibitions::SimulateUserActivity(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "");
}

int Inhibitions::OnOwnerChanged(sd_bus_message* m, void* self_, sd_bus_error*) {
    auto* self = static_cast<Inhibitions*>(self_);
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0 || !name || name[0] != ':') return 0;
    // A non-empty new owner means the name has just appeared, not left.
    if (new_owner && *new_owner) return 0;
    // A unique name that leaves the bus takes its inhibitions with it.
    for (auto it = self->holders_.begin(); it != self->holders_.end();) {
        if (it->second == name) {
            const uint32_t cookie = it->first;
            // Step on before Drop erases the entry; erasing from a map leaves its other iterators
            // valid. If one name holds cookies 3 and 5 alone, dropping 3 calls nothing and
            // dropping 5 calls released_ once.
            ++it;
            self->Drop(cookie);
        } else {
            ++it;
        }
    }
    return 0;
}

// The signal's content is not read, so this runs for any inhibitor removed, including one that
// never blocked idling.
int Inhibitions::OnInhibitorRemoved(sd_bus_message*, void* self_, sd_bus_error*) {
    static_cast<Inhibitions*>(self_)->released_();
    return 0;
}

}  // namespace orrin
