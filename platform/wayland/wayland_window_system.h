#pragma once
// The Wayland backend: Qt as a native client of a compositor. Frames go into
// shared-memory buffers on the window's own surface; the pointer is measured
// as the travel the compositor reports; activation follows keyboards, which
// can go away; a full-screen window lives in a workspace; no id names a window
// here (daemons' and previews' windows are X windows). Where the compositor
// has a layer shell the outputs are covered on its overlay layer
// (wayland_covers.h). Qt's connection is left to the end of the process, as
// Qt can wait for good while taking it down.

#include <memory>

#include "platform/windowing/server_watch.h"
#include "platform/windowing/window_system.h"

namespace orrin {

class WaylandWindowSystem final : public WindowSystem {
public:
    [[nodiscard]] const char* Name() const override { return "wayland"; }
    void Started() override;
    [[nodiscard]] bool Ending() override { return true; }
    [[nodiscard]] std::optional<TPoint> PointerNow() override;
    [[nodiscard]] CursorStart PointerStart() override;
    [[nodiscard]] std::optional<TRect> DesktopNow() override { return std::nullopt; }
    [[nodiscard]] bool KeyboardGoneSince(uint32_t clockMs) override;
    [[nodiscard]] bool ActivationFollowsKeyboards() override { return true; }
    [[nodiscard]] bool FullScreenMovesWithWorkspaces() override { return true; }
    [[nodiscard]] bool HostWindowExists(XWindowId) override { return false; }
    bool ShowHostWindow(XWindowId) override { return false; }
    bool HostWindowRect(XWindowId, TRect&) override { return false; }
    [[nodiscard]] bool EmbedInto(QWidget&, XWindowId) override { return false; }
    [[nodiscard]] std::unique_ptr<HostWindow> WatchHostWindow(XWindowId) override { return nullptr; }
    [[nodiscard]] bool CoverOutputs(QObject* context, CoverInput input) override;
    void UncoverOutputs() override;
    [[nodiscard]] bool OutputsCovered() override;
    void WhenCoversLoseKeyboard(QObject* context, std::function<void()> handler) override;

protected:
    [[nodiscard]] Presenter* NewPresenter(QWidget* widget, FramePath path) override;
};

// A connection of our own to $WAYLAND_DISPLAY's compositor while Qt connects
// to it.
[[nodiscard]] std::unique_ptr<ServerWatch> WatchWaylandServer();

}  // namespace orrin
