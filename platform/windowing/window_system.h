#pragma once
// A window-system backend: everything the saver and the dialog need of one
// display server, behind one interface, so that no other code asks which
// server it runs on. Start-up chooses one backend for the run, before any
// window exists, and hands it over with UseWindowSystem; everything else asks
// CurrentWindowSystem(). A backend owns its connections to the server.
//
//   CurrentWindowSystem().MakePresenter(widget, FramePath::Direct);   // null: Qt's painting
//   if (auto p = CurrentWindowSystem().PointerNow()) ...            // device pixels

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/geometry.h"
#include "platform/windowing/host_window.h"

class QObject;
class QWidget;

namespace orrin {

class Presenter;

enum class FramePath {
    // The most direct presenter the display server offers (MIT-SHM on X,
    // shared-memory buffers on Wayland).
    Direct,
    // Always through Qt's painting, which leaves the widget's own paintEvent
    // showing until the first frame (the preview paints its picture itself).
    QtPainting,
};

// Where the saver's move rule takes the pointer's start point from.
enum class CursorStart {
    FromServer,       // what GetCursorPos said at start
    FromFirstReport,  // the first enter or motion
    FromFirstMotion,  // the first motion; enters before it say nothing
};

using XWindowId = uint32_t;

// Input on the covers of the outputs (CoverOutputs), handed over from the
// event loop as Qt's input is, never from inside a frame.
struct CoverInput {
    std::function<void()> key;
    std::function<void()> button;
    std::function<void(TPoint)> move;  // the pointer's desktop position in device pixels
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The backend's name in the start-up table: "x11", "wayland", "qt" or "memory".
    [[nodiscard]] virtual const char* Name() const = 0;

    // Once Qt runs on this server: the run ends with status 0 when the
    // connection breaks (the server went away), whatever Qt does then.
    virtual void Started() = 0;
    // Before the Qt application goes. True when Qt's connection must be left
    // to the end of the process rather than taken down.
    [[nodiscard]] virtual bool Ending() = 0;

    // The presenter that puts frames into the widget's window along `path`;
    // null where this server offers nothing more direct than Qt's painting.
    // (A template only so that it is compiled where a presenter is known:
    // the display, which defines it, lies above this layer.)
    template <class P = Presenter>
    [[nodiscard]] std::unique_ptr<P> MakePresenter(QWidget* widget, FramePath path) {
        return std::unique_ptr<P>(NewPresenter(widget, path));
    }

    // Where the pointer is now, in device pixels of the desktop, as the
    // server tells it truthfully; nothing where only pointer events can.
    [[nodiscard]] virtual std::optional<TPoint> PointerNow() = 0;
    // Where the move rule's start point comes from on this server.
    [[nodiscard]] virtual CursorStart PointerStart() = 0;
    // The whole desktop in device pixels as the server has it now; nothing
    // where Qt's monitors tell it.
    [[nodiscard]] virtual std::optional<TRect> DesktopNow() = 0;
    // The server time of its last change of the screens (a mode, a size),
    // where it tells one: a pointer it moved then was moved by no user.
    [[nodiscard]] virtual std::optional<uint32_t> LastScreenChange() { return std::nullopt; }

    // Covers every output above everything the server allows (panels,
    // notifications): the direct presenter draws on the primary monitor's
    // cover, the others are black, outputs that come and go are followed, and
    // their input goes to `input` for as long as `context` lives. False where
    // the server offers no such covers; the program's own full-screen windows
    // cover the monitors then.
    [[nodiscard]] virtual bool CoverOutputs(QObject* context, CoverInput input) {
        (void)context;
        (void)input;
        return false;
    }
    virtual void UncoverOutputs() {}
    [[nodiscard]] virtual bool OutputsCovered() { return false; }
    // While covered, switching away is the covers' keyboard going to another
    // surface: `handler` runs once that is sure, for as long as `context` lives.
    virtual void WhenCoversLoseKeyboard(QObject* context, std::function<void()> handler) {
        (void)context;
        (void)handler;
    }
    // Whether a keyboard went away at or after `clockMs` (timeGetTime): a
    // window losing the keyboard then is no switch away.
    [[nodiscard]] virtual bool KeyboardGoneSince(uint32_t clockMs) = 0;
    // Whether losing the active state may come from a keyboard going away,
    // so that a switch away is only believed once the seat has told.
    [[nodiscard]] virtual bool ActivationFollowsKeyboards() = 0;
    // Whether the server moves full-screen windows with workspaces, so that
    // one without the keyboard is shown afresh to come back in front.
    [[nodiscard]] virtual bool FullScreenMovesWithWorkspaces() = 0;

    // A daemon's or a preview's window, named by its id (X only; elsewhere
    // no id names a window).
    [[nodiscard]] virtual bool HostWindowExists(XWindowId window) = 0;
    // Maps the window. False when there is no such window.
    virtual bool ShowHostWindow(XWindowId window) = 0;
    // The window's outer rectangle (border included) in screen coordinates;
    // false, and the rectangle unchanged, when there is no such window.
    virtual bool HostWindowRect(XWindowId window, TRect& rect) = 0;
    // Makes `widget` a child of the window; false when that cannot be done.
    [[nodiscard]] virtual bool EmbedInto(QWidget& widget, XWindowId window) = 0;
    // Watches the window; nothing when there is no such window.
    [[nodiscard]] virtual std::unique_ptr<HostWindow> WatchHostWindow(XWindowId window) = 0;

protected:
    // MakePresenter's work; the caller owns what it returns.
    [[nodiscard]] virtual Presenter* NewPresenter(QWidget* widget, FramePath path) = 0;
};

// The backend of this run: the one handed to UseWindowSystem, else Qt alone.
WindowSystem& CurrentWindowSystem();
// Makes `backend` the run's; the one before it goes.
void UseWindowSystem(std::unique_ptr<WindowSystem> backend);

}  // namespace orrin
