#include "platform/wayland/wayland_window_system.h"

#include "platform/wayland/wayland_covers.h"
#include "platform/wayland/wayland_presenter.h"
#include "platform/wayland/connection_loss.h"
#include "platform/wayland/wayland_handles.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/threads/display_threads.h"

namespace orrin {
std::unique_ptr<ServerWatch> WatchWaylandServer() {
    return std::make_unique<OwnedServerWatch<WlConnection, &wl_display_get_fd>>(WlConnection(wl_display_connect(nullptr)));
}

void WaylandWindowSystem::Started() {
    EndWithStatusZeroWhenTheCompositorGoes();
    // Every message of the compositor wakes Qt's two reader threads and then
    // this one: apart, a frame cost several times as much (weston).
    KeepDisplayThreadsOnOneCore();
}

Presenter* WaylandWindowSystem::NewPresenter(QWidget* widget, FramePath path) {
    if (path != FramePath::Direct) return nullptr;
    return WaylandPresenter::Create(widget).release();
}

std::optional<TPoint> WaylandWindowSystem::PointerNow() { return TravelledPointer(); }

// Travelled positions start where GetCursorPos said; without travel the
// compositor's first word of the pointer is the start.
CursorStart WaylandWindowSystem::PointerStart() {
    return TravelledPointer() ? CursorStart::FromServer : CursorStart::FromFirstReport;
}

bool WaylandWindowSystem::KeyboardGoneSince(uint32_t clockMs) { return orrin::KeyboardGoneSince(clockMs); }

bool WaylandWindowSystem::CoverOutputs(QObject* context, CoverInput input) {
    return orrin::CoverOutputs(context, std::move(input));
}

void WaylandWindowSystem::UncoverOutputs() { orrin::UncoverOutputs(); }

bool WaylandWindowSystem::OutputsCovered() { return orrin::OutputsCovered(); }

void WaylandWindowSystem::WhenCoversLoseKeyboard(QObject* context, std::function<void()> handler) {
    orrin::WhenCoversLoseKeyboard(context, std::move(handler));
}

}  // namespace orrin
