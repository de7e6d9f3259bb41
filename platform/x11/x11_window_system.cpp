/*
 * Answers the window-system interface with the xcb calls of x11.h, the shared-memory presenter and
 * the host window watcher. Queries that report success as a bool and fill a parameter become
 * optionals, empty on failure. Embedding is the one operation here whose steps depend on their
 * order.
 */
#include "platform/x11/x11_window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/x11/shm_presenter.h"
#include "platform/x11/display_connection.h"
#include "platform/x11/host_window.h"
#include "platform/x11/window_manager_requests.h"
#include "platform/x11/x11.h"

namespace orrin {

std::unique_ptr<ServerWatch> WatchX11Server(const char* name) {
    return std::make_unique<OwnedServerWatch<XcbConnection, &xcb_get_file_descriptor>>(ConnectToDisplay(name));
}

void X11WindowSystem::Started() { EndWithStatusZeroWhenTheDisplayGoes(); }

bool X11WindowSystem::Ending() {
    ForgetDisplayConnection();
    return false;
}

// Null for any path but the direct one, and also when Qt has no X connection or the server no
// MIT-SHM. The caller receives ownership with the raw pointer.
Presenter* X11WindowSystem::NewPresenter(QWidget* widget, FramePath path) {
    if (path != FramePath::Direct) return nullptr;
    return ShmPresenter::Create(widget).release();
}

std::optional<TPoint> X11WindowSystem::PointerNow() {
    TPoint position;
    if (QueryPointer(position)) return position;
    return std::nullopt;
}

// One output with that prefix is enough; with no match, the server's position is taken from the
// start.
CursorStart X11WindowSystem::PointerStart() {
    // Xwayland names its outputs XWAYLAND0, XWAYLAND1, ...; its idea of the
    // pointer is stale until the first real pointer event.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith("XWAYLAND")) return CursorStart::FromFirstMotion;
    return CursorStart::FromServer;
}

std::optional<TRect> X11WindowSystem::DesktopNow() {
    TRect root;
    if (QueryRootBounds(root)) return root;
    return std::nullopt;
}

std::optional<uint32_t> X11WindowSystem::LastScreenChange() {
    uint32_t time = 0;
    if (QueryLastScreenChange(time)) return time;
    return std::nullopt;
}

bool X11WindowSystem::HostWindowExists(XWindowId window) { return IsWindow(window); }

bool X11WindowSystem::ShowHostWindow(XWindowId window) { return ShowWindow(window, SW_SHOW); }

bool X11WindowSystem::HostWindowRect(XWindowId window, TRect& rect) { return GetWindowRect(window, rect); }

bool X11WindowSystem::EmbedInto(QWidget& widget, XWindowId window) {
    if (!IsWindow(window)) return false;
    // Has to precede winId(), which creates the native window and so sets off the requests to be
    // withheld.
    WithholdWindowManagerRequests();  // the host owns this window, not a window manager
    // Called for its effect: windowHandle() below is null until the native window exists.
    widget.winId();
    QWindow* host = QWindow::fromWinId(window);
    if (!host) return false;
    widget.windowHandle()->setParent(host);
    return true;
}

std::unique_ptr<HostWindow> X11WindowSystem::WatchHostWindow(XWindowId window) {
    return HostWindowWatcher::Create(window);
}

}  // namespace orrin
