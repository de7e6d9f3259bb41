/*
 * Watches an X window over a connection of its own, whose socket wakes Qt's event loop through a
 * notifier. Create asks for the events and the first size; after that ReadEvents empties the
 * queue, keeps the latest size and makes at most one callback per wake-up, the window's end going
 * before a resize.
 */
#include "platform/x11/host_window.h"

#include <QSocketNotifier>

namespace orrin {

std::unique_ptr<HostWindowWatcher> HostWindowWatcher::Create(XWindowId window) {
    if (window == 0) return nullptr;
    XcbConnection c = ConnectToDisplay();
    if (!c) return nullptr;
    // Ask for the window's structure events, then read its size: a window
    // destroyed in between shows up as an error on the second request.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c.get(), window, XCB_CW_EVENT_MASK, &mask);
    auto g = Owned(xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr));
    if (!g) return nullptr;
    const TSize size{g->width, g->height};
    return std::unique_ptr<HostWindowWatcher>(new HostWindowWatcher(std::move(c), window, size));
}

HostWindowWatcher::HostWindowWatcher(XcbConnection connection, XWindowId window, TSize size)
    : connection_(std::move(connection)), window_(window), size_(size) {
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_.get()), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    xcb_flush(connection_.get());
}

HostWindowWatcher::~HostWindowWatcher() = default;

void HostWindowWatcher::ReadEvents() {
    bool resized = false;
    // Reads until the queue is empty: the notifier tells of bytes on the socket, not of events xcb
    // has already buffered.
    while (auto event = Owned(xcb_poll_for_event(connection_.get()))) {
        // The top bit marks events sent by a client; without it both kinds match.
        switch (event->response_type & 0x7F) {
            case XCB_DESTROY_NOTIFY:
                if (reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == window_) gone_ = true;
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
                // Moves arrive as configure events too, so sizes are compared. From 152x112,
                // queued events of 200x150 and 300x200 give one OnResized with 300x200.
                if (e->window == window_ && (e->width != size_.width || e->height != size_.height)) {
                    size_ = TSize{e->width, e->height};
                    resized = true;
                }
                break;
            }
            default:
                break;
        }
    }
    if (xcb_connection_has_error(connection_.get())) {
        // The display connection is gone: so is the window, as far as we can tell.
        gone_ = true;
    }
    if (gone_) {
        // A closed socket stays readable and would wake this again and again.
        notifier_->setEnabled(false);
        if (OnGone) OnGone();
        return;
    }
    if (resized && OnResized) OnResized(size_);
}

}  // namespace orrin
