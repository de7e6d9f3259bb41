#pragma once
// The changed rectangles of a frame, merged into a few larger ones before
// they are sent to a window: each request costs the server about as much as a
// small rectangle of pixels, so two rectangles whose bounding box is not much
// larger than both together go as one.
//
//   MergeRects(changed, TRect{0, 0, width, height}, merged);
//
// Every input rectangle, clipped to `bounds`, lies inside one of the merged
// rectangles; empty ones are dropped. `merged` is cleared first and keeps its
// capacity, so a frame allocates nothing once it has room.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/geometry.h"

namespace orrin {

// Pixels that one more request is worth: two rectangles whose bounding box is
// smaller than both plus this are merged.
inline constexpr int64_t kMergeRequestCost = 4096;

void MergeRects(std::span<const TRect> rects, const TRect& bounds, std::vector<TRect>& merged);

}  // namespace orrin
