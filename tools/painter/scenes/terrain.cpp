/*
 * Paints one layer of land in two passes. The first works out a skyline row for each column from
 * noise; the second shades the pixels below it, adding relief, texture, blossom and haze in that
 * order, so haze veils them all. The skyline is handed back to the caller.
 */
#include "tools/painter/scenes/terrain.h"

#include <cmath>

#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/noise.h"

namespace orrin::painter {

std::vector<float> PaintRidge(QImage& img, const RidgeStyle& s, uint64_t seed) {
  const Noise noise(seed);
  const Noise tex(seed ^ 0x7777);
  const Noise patch(seed ^ 0x3131);
  const int w = img.width();
  std::vector<float> sky(w);
  float top = 1e9f;
  for (int x = 0; x < w; ++x) {
    const float u = static_cast<float>(x) / s.scale;
    const float round = noise.Fbm(u, 3.7f, s.octaves);
    const float crag = noise.Ridged(u * 0.7f, 9.1f, s.octaves) * 2.0f - 1.0f;
    float y = s.baseY - s.amplitude * ((1.0f - s.sharpness) * round + s.sharpness * crag);
    if (s.shape) y += s.shape(static_cast<float>(x));
    sky[x] = y;
    top = std::min(top, y);
  }
  ShadeRows(img, static_cast<int>(top) - 1, static_cast<int>(s.bottomY), [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    // Softens the skyline's edge: with the skyline at 100.4, row 99 gets 0, row 100 gets 0.6 and
    // row 101 is solid.
    const float cover = Clamp01(y + 1.0f - sky[xi]);
    if (cover <= 0.0f) return;
    const float depth = y - sky[xi];
    Rgb land = Mix(s.top, s.bottom, SmoothStep(0.0f, s.gradientDepth, depth));
    // Relief: compare the ground's own height field a little to each side.
    const float hu = x / (s.scale * 0.5f), hv = y / (s.scale * 0.25f);
    const float slope = noise.Fbm(hu + 0.02f, hv, 4) - noise.Fbm(hu - 0.02f, hv, 4);
    land = land * (1.0f + Clamp01(s.relief) * std::clamp(slope * 12.0f * -s.lightX, -1.0f, 1.0f));
    if (s.textureAmount > 0.0f) {
      const float m = tex.Fbm(x / s.textureScale, y / (s.textureScale * s.textureStretch), 3) * 0.5f + 0.5f;
      // Texture is strongest at its extremes: the full amount where m is 0 or 1, half of it at
      // 0.5.
      land = Mix(land, Mix(s.textureDark, s.textureLight, m), s.textureAmount * (0.5f + 0.5f * std::fabs(m * 2 - 1)));
    }
    if (s.blossomAmount > 0.0f) {
      const float p = patch.Fbm(x / s.blossomScale, y / (s.blossomScale * 0.7f), 4) * 0.5f + 0.5f;
      const float speck = tex.At(x / 2.3f, y / 2.3f) * 0.5f + 0.5f;
      // More blossom lowers the threshold: an amount of 0.35 starts patches at 0.65 and fills them
      // by 0.835.
      const float b = SmoothStep(1.0f - s.blossomAmount, 1.08f - s.blossomAmount * 0.7f, p) * (0.65f + 0.35f * speck);
      land = Mix(land, s.blossom * (0.85f + 0.3f * speck), b);
    }
    const float haze = Clamp01(s.hazeAmount + s.valleyMist * SmoothStep(0.0f, s.gradientDepth * 1.5f, depth));
    land = Mix(land, s.haze, haze);
    c = Mix(c, land, cover);
  });
  return sky;
}

}  // namespace orrin::painter
