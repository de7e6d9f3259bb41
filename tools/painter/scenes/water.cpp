/*
 * Turns part of a painted image into water by mirroring the picture across an axis, then mixing in
 * tint, wind streaks and ripple shading. Both entry points share one per-pixel shader and differ
 * only in the pixel walk they hand it. Whatever should be reflected must already be painted.
 */
#include "tools/painter/scenes/water.h"

#include <cmath>

#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"

namespace orrin::painter {

namespace {

template <class Apply>
void Water(QImage& img, const WaterStyle& s, uint64_t seed, Apply&& apply) {
  // Reflections read this copy, so pixels already turned to water are not mirrored again.
  const QImage src = img.copy();
  const Noise ripple(seed);
  const Noise wind(seed ^ 0x9999);
  const float span = std::max(1.0f, static_cast<float>(s.bottom) - s.mirrorY);
  apply([&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float axis = s.mirrorAt ? s.mirrorAt(x) : s.mirrorY;
    const float d = y - axis;
    // Runs from 0 at the axis to 1 at the bottom: with mirrorY 500 and bottom 768, row 634 gives
    // 0.5.
    const float near = Clamp01(d / span);
    // Perspective: waves look larger and flatter closer to the viewer.
    const float waveLen = s.rippleScale * (0.25f + 0.75f * near);
    const float u = x / (waveLen * (1.0f + s.flow * 2.0f)), v = y / (waveLen * 0.12f);
    const float n = ripple.Fbm(u, v, 4);
    const float dy = ripple.Fbm(u + 31.0f, v * 1.3f, 3);
    const float amp = s.rippleAmp * (0.15f + 0.85f * near);
    const float sx = x + n * amp * 1.6f;
    // Without ripple, a pixel 10 rows below the axis reads 10 rows above it. The clamp below holds
    // reflections reaching past the image top at row 0.
    const float sy = axis - d * 1.0f + dy * amp * 1.2f;
    Rgb refl = SamplePixel(src, sx, std::max(sy, 0.0f)) * s.darken;
    const float tint = s.tintFar + (s.tintNear - s.tintFar) * near;
    Rgb water = Mix(refl, s.tint, tint);
    // Long pale lines where a breath of wind roughens the surface.
    const float line = wind.Fbm(x / 420.0f, y / (3.0f + 9.0f * near), 3);
    water = Mix(water, s.streakColor, s.streaks * SmoothStep(0.35f, 0.75f, line));
    // Ripple crests catch the sky, troughs show the depth.
    water = water * (1.0f + 0.08f * n * (0.3f + near));
    c = water;
  });
}

}  // namespace

void PaintWater(QImage& img, const WaterStyle& s, uint64_t seed) {
  Water(img, s, seed, [&](auto&& f) { ShadeRows(img, s.top, s.bottom, f); });
}

void PaintWaterWithin(QImage& img, const QImage& mask, const WaterStyle& s, uint64_t seed) {
  Water(img, s, seed, [&](auto&& f) { ShadeWithin(img, mask, f); });
}

}  // namespace orrin::painter
