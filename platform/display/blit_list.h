#pragma once
// Internal: a frame's blits as a list, for drawing later and for finding
// what changed between two frames.
//
// A BlitOp is one BltFast already clipped to its target: where it lands,
// where it reads, with which key, and which version of the source's content
// it reads (a stamp that changes whenever that content may have changed, and
// is never reused, so new content at an old address never matches).
// A list with an opaque blit over the whole target tells the target's
// content. Two such lists give the same pixels everywhere except inside the
// destinations of the blits where they differ position by position (and of
// those that only one list has): a pixel outside those sees the same blits in
// the same order in both. Drawing a list again over its own result changes
// nothing, so a target can be brought from one list to another by drawing
// the new list only inside those destinations.

#include <cstdint>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/graphics/pixel_ops.h"
#include "platform/display/pixel_buffer.h"

namespace orrin::display_detail {

class DamageRegion;

struct BlitOp {
    const PixelBuffer* source = nullptr;  // the source surface's memory
    uint64_t sourceStamp = 0;
    TRect dest;        // inside the target
    int32_t sourceX = 0;  // source pixel drawn at dest's top-left
    int32_t sourceY = 0;
    bool keyed = false;
    KeyRange key;
    bool operator==(const BlitOp&) const = default;
};

using BlitList = std::vector<BlitOp>;

// Adds to `region` every destination where `now` and `before` differ.
void AddDifference(const BlitList& now, const BlitList& before, DamageRegion& region);

// Draws `op` into `target` (the memory of the surface it was recorded
// for) where it meets `clip`.
void DrawBlit(const BlitOp& op, const PixelBuffer& target, const TRect& clip);

// A stamp for content that just changed or was just made.
uint64_t NextContentStamp();

}  // namespace orrin::display_detail
