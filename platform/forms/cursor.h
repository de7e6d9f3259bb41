#pragma once
// The cursor display count: the cursor is hidden over the whole application
// while the count is below zero. GetCursorPos is the pointer's screen position in
// device pixels.

#include "platform/core/geometry.h"

namespace orrin {

// Returns the new count.
int ShowCursor(bool show);
int CursorDisplayCount();
TPoint GetCursorPos();

}  // namespace orrin
