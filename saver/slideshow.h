#pragma once
// The slideshow's timing and the shape of its tile transition.

#include <cstdint>

namespace orrin {

// One frame period: 1/15 s as the double 66.66667 (bits 0x4050AAAAB8A5CE5B).
inline constexpr double kFramePeriod = 66.66667;

// The transition covers the screen with square tiles of this side, the last
// column and row rounded up past the screen's edge.
inline constexpr int32_t kTileSize = 32;

constexpr int32_t TilesFor(int32_t pixels) { return pixels / kTileSize + (pixels % kTileSize != 0 ? 1 : 0); }

// A transition lasts this many frames; the picture advances once the frame
// before kSwitchStep has been drawn, so the next picture is first seen under
// the darkest tiles.
inline constexpr int32_t kTransitionFrames = 20;
inline constexpr int32_t kSwitchStep = 10;

// The darkest cell of the tile strip. The tiles darken one cell a frame up
// to it, show it twice, and lighten again on the mirrored way back, ending
// at cell 2 when the last frame is drawn.
inline constexpr int32_t kDarkestCell = 10;

// The strip's cell that transition step `step` (0..19) draws.
constexpr int32_t TileCell(int32_t step) { return step <= kDarkestCell ? step : 2 * kDarkestCell + 1 - step; }

static_assert(TileCell(0) == 0 && TileCell(kDarkestCell) == kDarkestCell && TileCell(kDarkestCell + 1) == kDarkestCell);
static_assert(TileCell(kTransitionFrames - 1) == 2);

}  // namespace orrin
