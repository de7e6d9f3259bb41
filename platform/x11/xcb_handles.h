#pragma once
// Owners of X resources reached through xcb: a connection, a reply or event
// that xcb allocated, and a server-side resource named by an id (a GC, an
// attached shared-memory segment, ...), each freed when its owner goes.
//
//   XcbConnection c = ConnectToDisplay();             // null without $DISPLAY
//   auto geometry = Owned(xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), w), nullptr));
//   XcbGc gc(c.get(), xcb_generate_id(c.get()));      // xcb_free_gc when it goes
//   xcb_create_gc(c.get(), gc.get(), w, 0, nullptr);

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace orrin {

struct XcbDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// A connection of its own to the display `name` (null: $DISPLAY); null
// without one or when it fails.
XcbConnection ConnectToDisplay(const char* name = nullptr);

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
// A reply, event or error that xcb allocated for the caller.
template <class T>
using XcbOwned = std::unique_ptr<T, XcbFree>;

template <class T>
[[nodiscard]] XcbOwned<T> Owned(T* allocatedByXcb) {
    return XcbOwned<T>(allocatedByXcb);
}

// A server-side resource `id` of `connection`, given back with the request
// `Free` (xcb_free_gc, xcb_shm_detach, ...) when the owner goes. The
// connection must outlive it.
template <auto Free>
class XcbResource {
public:
    XcbResource() = default;
    XcbResource(xcb_connection_t* connection, uint32_t id) : connection_(connection), id_(id) {}
    ~XcbResource() { Reset(); }
    XcbResource(XcbResource&& other) noexcept
        : connection_(other.connection_), id_(std::exchange(other.id_, 0)) {}
    XcbResource& operator=(XcbResource&& other) noexcept {
        if (this != &other) {
            Reset();
            connection_ = other.connection_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    XcbResource(const XcbResource&) = delete;
    XcbResource& operator=(const XcbResource&) = delete;

    uint32_t get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_ != 0) Free(connection_, std::exchange(id_, 0));
    }

private:
    xcb_connection_t* connection_ = nullptr;
    uint32_t id_ = 0;
};

using XcbGc = XcbResource<&xcb_free_gc>;
using XcbWindow = XcbResource<&xcb_destroy_window>;

}  // namespace orrin
