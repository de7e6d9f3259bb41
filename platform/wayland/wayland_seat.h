#pragma once
// What the compositor's seats tell beside Qt's own input, where Qt runs on
// Wayland: the pointer's travel and keyboards going away. Made at the first
// question, on Qt's connection, and kept to the process end.
//
//   if (auto p = TravelledPointer()) ...      // device pixels: a fixed start plus the travel since
//   if (KeyboardGoneSince(t)) ...             // not a switch away

#include <cstdint>
#include <optional>

#include "platform/core/geometry.h"

namespace orrin {

// Where the pointer is, in device pixels, measured as the travel the
// compositor reports (relative motion) from a fixed start point; nothing
// where Qt is not on Wayland or the compositor reports no relative motion.
// Compositors can tell a wrong position as a window maps under the pointer;
// travel needs no position.
[[nodiscard]] std::optional<TPoint> TravelledPointer();

// Whether a seat lost its keyboard at or after `clockMs` (timeGetTime).
// False off Wayland.
[[nodiscard]] bool KeyboardGoneSince(uint32_t clockMs);

}  // namespace orrin
