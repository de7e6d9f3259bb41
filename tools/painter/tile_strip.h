#pragma once
// The transition tile strip: twelve 32 x 32 cells side by side, each a small
// black-and-white mask repeated over the cell; palette entry 0 white, the
// rest black.

#include "tools/painter/bmp_writer.h"

namespace orrin::painter {

inline constexpr int32_t kTileCell = 32;
inline constexpr int32_t kTileCells = 12;

IndexedImage PaintTileStrip();

}  // namespace orrin::painter
