#include "platform/x11/host_window.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>

namespace orrin {

std::unique_ptr<HostWindowWatcher> HostWindowWatcher::Create(XWindowId window) {
    if (!std::getenv("DISPLAY") || window == 0) return nullptr;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    // Ask for the window's structure events, then read its size: a window
    // destroyed in between shows up as an error on the second request.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g) {
        xcb_disconnect(c);
        return nullptr;
    }
    const TSize size{g->width, g->height};
    std::free(g);
    return std::unique_ptr<HostWindowWatcher>(new HostWindowWatcher(c, window, size));
}

HostWindowWatcher::HostWindowWatcher(xcb_connection_t* connection, XWindowId window, TSize size)
    : connection_(connection), window_(window), size_(size) {
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    xcb_flush(connection_);
}

HostWindowWatcher::~HostWindowWatcher() {
    delete notifier_;
    xcb_disconnect(connection_);
}

void HostWindowWatcher::ReadEvents() {
    bool resized = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        switch (event->response_type & 0x7F) {
            case XCB_DESTROY_NOTIFY:
                if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window_) gone_ = true;
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (e->window == window_ && (e->width != size_.width || e->height != size_.height)) {
                    size_ = TSize{e->width, e->height};
                    resized = true;
                }
                break;
            }
            default:
                break;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
        // The display connection is gone: so is the window, as far as we can tell.
        notifier_->setEnabled(false);
        gone_ = true;
    }
    if (gone_) {
        notifier_->setEnabled(false);
        if (OnGone) OnGone();
        return;
    }
    if (resized && OnResized) OnResized(size_);
}

}  // namespace orrin
