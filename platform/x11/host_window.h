#pragma once
// Watches a foreign X11 window (a screen-saver host's) for being destroyed
// and resized, on its own xcb connection, delivering both as callbacks on the
// user-interface thread.

#include <QObject>
#include <functional>
#include <memory>

#include "platform/core/geometry.h"
#include "platform/windowing/host_window.h"
#include "platform/x11/x11.h"
#include "platform/x11/xcb_handles.h"

class QSocketNotifier;

namespace orrin {

class HostWindowWatcher : public QObject, public HostWindow {
public:
    // Nothing when there is no display or no such window.
    static std::unique_ptr<HostWindowWatcher> Create(XWindowId window);
    ~HostWindowWatcher() override;
    HostWindowWatcher(const HostWindowWatcher&) = delete;
    HostWindowWatcher& operator=(const HostWindowWatcher&) = delete;

    XWindowId Window() const { return window_; }
    // The window's size as last seen.
    TSize Size() const override { return size_; }

private:
    HostWindowWatcher(XcbConnection connection, XWindowId window, TSize size);
    void ReadEvents();

    XcbConnection connection_;
    XWindowId window_;
    TSize size_;
    std::unique_ptr<QSocketNotifier> notifier_;  // goes before the connection it reads
    bool gone_ = false;
};

}  // namespace orrin
