/*
 * Tells a listener when the time without user input crosses a limit, in either direction. Opening
 * connects to the X server, finds its idle counter and sets one alarm on it; the caller's loop
 * then uses BeforePoll for the descriptor to wait on and AfterPoll to handle what arrived. Each
 * firing flips the idle flag and re-aims the same alarm, so Idle and Active alternate, starting
 * with Idle.
 */
#include "platform/idle/x11_idle.h"

#include <poll.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace orrin {
namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
struct Freer {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, Freer>;

xcb_sync_counter_t FindIdleCounter(xcb_connection_t* c) {
    XcbReply<xcb_sync_list_system_counters_reply_t> list(
        xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr));
    if (!list) return XCB_NONE;
    // Read by hand: libxcb's iterator over this list forgets that each entry
    // is padded to four bytes, and reads every name after the first askew.
    const auto* at = reinterpret_cast<const uint8_t*>(list.get() + 1);
    // The reply's length counts four-byte units beyond its fixed 32-byte part, which gives the
    // bound that the walk is checked against.
    const uint8_t* end = at + list->length * 4u;
    for (uint32_t i = 0; i < list->counters_len; ++i) {
        constexpr size_t kHead = 14;  // counter, resolution, name length on the wire
        if (static_cast<size_t>(end - at) < kHead) break;
        xcb_sync_systemcounter_t head;
        std::memcpy(&head, at, kHead);
        // The next entry starts at a multiple of four: for IDLETIME, 14 + 8 = 22 bytes are used
        // and the step is 24. The unpadded size is checked before the name is compared, the padded
        // one before stepping on.
        const size_t entry = (kHead + head.name_len + 3) & ~size_t{3};
        if (static_cast<size_t>(end - at) < kHead + head.name_len) break;
        if (head.name_len == 8 && std::memcmp(at + kHead, "IDLETIME", 8) == 0) return head.counter;
        if (static_cast<size_t>(end - at) < entry) break;
        at += entry;
    }
    return XCB_NONE;
}

class X11Idle final : public IdleSource {
public:
    X11Idle(xcb_connection_t* c, IdleListener listener) : connection_(c), listener_(std::move(listener)) {}
    ~X11Idle() override {
        if (alarm_ != XCB_NONE && !xcb_connection_has_error(connection_.get())) {
            xcb_sync_destroy_alarm(connection_.get(), alarm_);
            xcb_flush(connection_.get());
        }
    }

    bool Watch(std::chrono::milliseconds timeout) {
        xcb_connection_t* c = connection_.get();
        const xcb_query_extension_reply_t* sync = xcb_get_extension_data(c, &xcb_sync_id);
        if (!sync || !sync->present) return false;
        XcbReply<xcb_sync_initialize_reply_t> version(xcb_sync_initialize_reply(
            c, xcb_sync_initialize(c, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr));
        if (!version) return false;
        first_event_ = sync->first_event;
        const xcb_sync_counter_t counter = FindIdleCounter(c);
        if (counter == XCB_NONE) return false;
        const auto ms = static_cast<uint64_t>(timeout.count());
        // The protocol carries a 64-bit value as two halves: 300000 ms becomes {0, 300000}, and
        // 5000000000 ms becomes {1, 705032704}.
        threshold_ = {static_cast<int32_t>(ms >> 32), static_cast<uint32_t>(ms)};
        alarm_ = xcb_generate_id(c);
        // A comparison alarm with no delta fires once and goes inactive: each
        // firing turns it round to watch for the other side.
        xcb_sync_create_alarm_value_list_t values{};
        values.counter = counter;
        values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
        values.value = threshold_;
        values.testType = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
        values.delta = {0, 0};
        values.events = 1;
        const uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                              XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
        // Waits for the server's answer, so that a refused alarm makes Watch fail at once. alarm_
        // then returns to XCB_NONE, which keeps the destructor from destroying an alarm that was
        // not made.
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_sync_create_alarm_aux_checked(c, alarm_, mask, &values));
        if (error) {
            std::free(error);
            alarm_ = XCB_NONE;
            return false;
        }
        return true;
    }

    std::string Name() const override { return "the X server's IDLETIME counter (SYNC)"; }

    PollRequest BeforePoll() override {
        xcb_flush(connection_.get());
        return {xcb_get_file_descriptor(connection_.get()), POLLIN};
    }

    bool AfterPoll(short) override {
        xcb_connection_t* c = connection_.get();
        // Drained until empty, because xcb may read several events from the socket at once and
        // poll does not report those already queued.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) != first_event_ + XCB_SYNC_ALARM_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event.get());
            if (notify->alarm != alarm_ || notify->state != XCB_SYNC_ALARMSTATE_INACTIVE) continue;
            idle_ = !idle_;
            // Turned round before telling, so that a change while the
            // listener runs is not missed.
            const uint32_t test = idle_ ? XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON : XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
            xcb_sync_change_alarm_value_list_t values{};
            values.testType = test;
            // Only the test type is in the mask, so the counter, threshold and zero delta stay as
            // Watch set them.
            xcb_sync_change_alarm_aux(c, alarm_, XCB_SYNC_CA_TEST_TYPE, &values);
            xcb_flush(c);
            // The listener runs inside this loop, which goes on to use the connection, so it must
            // not destroy this object.
            listener_(idle_ ? IdleChange::Idle : IdleChange::Active);
        }
        // A null event means either an empty queue or a broken connection; this tells them apart,
        // and false reports the loss.
        return xcb_connection_has_error(c) == 0;
    }

private:
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection_;
    IdleListener listener_;
    uint8_t first_event_ = 0;
    xcb_sync_int64_t threshold_{};
    xcb_sync_alarm_t alarm_ = XCB_NONE;
    bool idle_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> OpenX11Idle(std::chrono::milliseconds timeout, IdleListener listener) {
    if (!std::getenv("DISPLAY")) return nullptr;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object too must be released.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    auto source = std::make_unique<X11Idle>(c, std::move(listener));
    if (!source->Watch(timeout)) return nullptr;
    return source;
}

}  // namespace orrin
