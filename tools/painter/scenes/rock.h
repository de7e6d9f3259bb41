#pragma once

#include <QImage>
#include <cstdint>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// Weathered stone: cracked into strata, lit from one side, moss in the
// hollows. Painted inside a mask (see MaskOf).
struct RockStyle {
  Rgb dark = Hex(0x2e2c2a), light = Hex(0x9a948a);
  Rgb moss = Hex(0x4e6236);
  Rgb stain = Hex(0x8a6a4a);  // iron and lichen streaks
  float stainAmount = 0.25f;
  float mossAmount = 0.3f;
  float scale = 60;        // px per crack pattern across
  float stretch = 2.5f;    // vertical strata (>1) or bedded layers (<1)
  float lightX = 0.6f;     // -1 lit from the left .. 1 from the right
  float topLight = 0.25f;  // brightening at the top edge of the mass
  float depthShade = 0.35f; // darkening toward the mass's foot
  float shadeDepth = 300;   // px over which that happens
  Rgb haze;
  float hazeAmount = 0;
};

void PaintRock(QImage& img, const QImage& mask, const RockStyle& style, uint64_t seed);

}  // namespace orrin::painter
