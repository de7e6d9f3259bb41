#pragma once
// The memory backend, for tests: Qt alone (offscreen, whose painting keeps
// each frame in memory) for everything but the host windows, which are a
// table the test fills. A host window can be shown,
// measured, embedded into (the widget stays where it is) and watched; taking
// it away tells its watchers.
//
//   auto backend = std::make_unique<MemoryWindowSystem>();
//   backend->AddHostWindow(0x400001, Bounds(0, 0, 152, 112));
//   UseWindowSystem(std::move(backend));

#include <map>
#include <vector>

#include "platform/windowing/qt_alone.h"

namespace orrin {

class MemoryWindowSystem final : public QtAlone {
public:
    [[nodiscard]] const char* Name() const override { return "memory"; }

    [[nodiscard]] bool HostWindowExists(XWindowId window) override { return hosts_.contains(window); }
    bool ShowHostWindow(XWindowId window) override;
    bool HostWindowRect(XWindowId window, TRect& rect) override;
    [[nodiscard]] bool EmbedInto(QWidget&, XWindowId window) override { return HostWindowExists(window); }
    [[nodiscard]] std::unique_ptr<HostWindow> WatchHostWindow(XWindowId window) override;

    void AddHostWindow(XWindowId window, TRect rect) { hosts_[window] = Host{rect, false}; }
    // The window goes: its watchers are told.
    void RemoveHostWindow(XWindowId window);
    [[nodiscard]] bool HostWindowShown(XWindowId window) const;

private:
    class Watch;
    struct Host {
        TRect rect;
        bool shown = false;
    };
    std::map<XWindowId, Host> hosts_;
    std::vector<Watch*> watches_;
};

}  // namespace orrin
