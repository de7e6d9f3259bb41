#pragma once
// Qt alone: a display server that Qt reaches but this program knows nothing
// more of (offscreen, a frame buffer, ...). Frames go through Qt's painting,
// the pointer is where Qt's events say, and no window id names a window.

#include "platform/windowing/window_system.h"

namespace orrin {

class QtAlone : public WindowSystem {
public:
    [[nodiscard]] const char* Name() const override { return "qt"; }
    void Started() override {}
    [[nodiscard]] bool Ending() override { return false; }
    [[nodiscard]] std::optional<TPoint> PointerNow() override { return std::nullopt; }
    [[nodiscard]] CursorStart PointerStart() override { return CursorStart::FromServer; }
    [[nodiscard]] std::optional<TRect> DesktopNow() override { return std::nullopt; }
    [[nodiscard]] bool KeyboardGoneSince(uint32_t) override { return false; }
    [[nodiscard]] bool ActivationFollowsKeyboards() override { return false; }
    [[nodiscard]] bool FullScreenMovesWithWorkspaces() override { return false; }
    [[nodiscard]] bool HostWindowExists(XWindowId) override { return false; }
    bool ShowHostWindow(XWindowId) override { return false; }
    bool HostWindowRect(XWindowId, TRect&) override { return false; }
    [[nodiscard]] bool EmbedInto(QWidget&, XWindowId) override { return false; }
    [[nodiscard]] std::unique_ptr<HostWindow> WatchHostWindow(XWindowId) override { return nullptr; }

protected:
    // Nothing more direct than Qt's painting, which the display window makes itself.
    [[nodiscard]] Presenter* NewPresenter(QWidget*, FramePath) override { return nullptr; }
};

}  // namespace orrin
