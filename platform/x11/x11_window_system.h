#pragma once
// The X11 backend: Qt on an X server (xcb). Frames go through MIT-SHM where
// the server offers it; the pointer and the desktop's bounds are asked of the
// server, which tells them truthfully (Xwayland's pointer excepted, see
// PointerStart); daemons' and previews' windows are X windows, reached on
// connections of their own.

#include <memory>

#include "platform/windowing/server_watch.h"
#include "platform/windowing/window_system.h"

namespace orrin {

class X11WindowSystem final : public WindowSystem {
public:
    [[nodiscard]] const char* Name() const override { return "x11"; }
    void Started() override;
    [[nodiscard]] bool Ending() override;
    [[nodiscard]] std::optional<TPoint> PointerNow() override;
    [[nodiscard]] CursorStart PointerStart() override;
    [[nodiscard]] std::optional<TRect> DesktopNow() override;
    [[nodiscard]] std::optional<uint32_t> LastScreenChange() override;
    [[nodiscard]] bool KeyboardGoneSince(uint32_t) override { return false; }
    [[nodiscard]] bool ActivationFollowsKeyboards() override { return false; }
    [[nodiscard]] bool FullScreenMovesWithWorkspaces() override { return false; }
    [[nodiscard]] bool HostWindowExists(XWindowId window) override;
    bool ShowHostWindow(XWindowId window) override;
    bool HostWindowRect(XWindowId window, TRect& rect) override;
    [[nodiscard]] bool EmbedInto(QWidget& widget, XWindowId window) override;
    [[nodiscard]] std::unique_ptr<HostWindow> WatchHostWindow(XWindowId window) override;

protected:
    [[nodiscard]] Presenter* NewPresenter(QWidget* widget, FramePath path) override;
};

// A connection of our own to the X display `name` (null: $DISPLAY) while Qt
// connects to it.
[[nodiscard]] std::unique_ptr<ServerWatch> WatchX11Server(const char* name);

}  // namespace orrin
