#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// Still or gently moving water mirroring what was painted above `mirrorY`.
struct WaterStyle {
  int top = 500, bottom = 768;  // rows of water
  float mirrorY = 500;          // the reflection's axis (the far shore line)
  Rgb tint{0.2f, 0.3f, 0.35f};  // the water's own colour
  float tintNear = 0.45f;       // share of own colour at the bottom edge
  float tintFar = 0.15f;        // and at the top
  float darken = 0.85f;         // reflections are a little darker than the real thing
  float rippleAmp = 4;          // px sideways wobble near the viewer
  float rippleScale = 40;       // px per ripple wave across
  float streaks = 0.1f;         // pale wind lines
  Rgb streakColor{0.8f, 0.85f, 0.9f};
  float flow = 0;               // stretches ripples along x for a current
  std::function<float(float x)> mirrorAt;  // per-column axis, overrides mirrorY
};

void PaintWater(QImage& img, const WaterStyle& style, uint64_t seed);
// The same, limited to an antialiased mask (a river between its banks).
void PaintWaterWithin(QImage& img, const QImage& mask, const WaterStyle& style, uint64_t seed);

}  // namespace orrin::painter
