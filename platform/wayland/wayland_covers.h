#pragma once
// The saver's covers over every output where Qt runs on a Wayland compositor
// with a layer shell (LayerCovers): above everything the compositor allows,
// the picture on the primary monitor, the others black. Their input reaches
// the handlers from the event loop, as Qt's input does, never from inside a
// frame. Elsewhere nothing is covered and the saver's full-screen window
// stands alone.
//
//   if (CoverOutputs(this, {onKey, onButton, onMove})) ...   // covered until UncoverOutputs
//   CoverTarget t = PictureCover(w, h);                       // where the frames go, if covered

#include <QObject>
#include <cstdint>
#include <functional>

#include "platform/core/geometry.h"
#include "platform/windowing/window_system.h"

struct wl_surface;

namespace orrin {

// Covers every output from now on, the handlers living as long as `context`;
// false where there is no layer shell (or Qt is not on Wayland).
[[nodiscard]] bool CoverOutputs(QObject* context, CoverInput input);
// Takes the covers away.
void UncoverOutputs();
[[nodiscard]] bool OutputsCovered();

// The surface that shows the primary monitor's picture, ready for frames of
// this size (device pixels); null where nothing is covered or before the
// compositor has sized it. `serial` tells one surface from the next one.
struct CoverTarget {
    wl_surface* surface = nullptr;
    uint64_t serial = 0;
};
[[nodiscard]] CoverTarget PictureCover(int32_t width, int32_t height);

// Switching away while covered: the covers' keyboard went to a surface not
// theirs, and no keyboard nor cover (with its output) went away. `handler` runs (for as long as
// `context` lives) a moment after, once that is sure.
void WhenCoversLoseKeyboard(QObject* context, std::function<void()> handler);

}  // namespace orrin
