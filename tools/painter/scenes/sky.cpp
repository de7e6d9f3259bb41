#include "tools/painter/scenes/sky.h"

#include <cmath>

#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/noise.h"

namespace orrin::painter {

void PaintSky(QImage& img, const SkyStyle& s, uint64_t seed) {
  const Noise noise(seed);
  const Noise detail(seed ^ 0xABCD);
  const float w = static_cast<float>(img.width());
  const int bottom = std::min(img.height(), static_cast<int>(s.horizonY) + 60);
  auto density = [&](float x, float y) {
    // Clouds shrink and flatten toward the horizon, as over a real plain.
    const float t = Clamp01(y / s.horizonY);
    const float persp = 0.35f + 0.65f * (1.0f - t);
    const float u = (x - w * 0.5f) / (s.cloudScale * persp) + 40.0f;
    const float v = y / (s.cloudScale * s.cloudFlatness * persp * persp);
    const float n = noise.Fbm(u, v, 6, 2.0f, 0.52f) * 0.5f + 0.5f;
    const float d = detail.Fbm(u * 3.0f, v * 3.0f, 3) * 0.08f;
    const float edge = 1.0f - s.cloudCover;
    return SmoothStep(edge - s.cloudSoftness * 0.3f, edge + s.cloudSoftness, n + d) * (1.0f - SmoothStep(0.85f, 1.05f, t) * 0.7f);
  };
  ShadeRows(img, 0, bottom, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float t = Clamp01(y / s.horizonY);
    c = t < s.middleAt ? Mix(s.zenith, s.middle, SmoothStep(0.0f, 1.0f, t / s.middleAt))
                       : Mix(s.middle, s.horizon, std::pow((t - s.middleAt) / (1.0f - s.middleAt), 0.8f));
    const float dxs = x - static_cast<float>(s.sun.x()), dys = y - static_cast<float>(s.sun.y());
    const float dist = std::sqrt(dxs * dxs + dys * dys);
    const float halo = std::exp(-dist / s.sunRadius) * s.sunGlow;
    if (s.cloudCover > 0.0f) {
      const float dens = density(x, y);
      if (dens > 0.002f) {
        // Lit rims where the cloud thins toward the sun, darker bellies away from it.
        const float step = 7.0f / std::max(dist, 1.0f);
        const float toward = density(x - dxs * step, y - dys * step);
        const float lit = Clamp01(0.55f + (dens - toward) * -2.2f + (1.0f - dens) * 0.35f);
        Rgb cloud = Mix(s.cloudShadow, s.cloudLight, lit);
        cloud = Screen(cloud, s.sunColor * (halo * 0.8f));
        c = Mix(c, cloud, Clamp01(dens * 0.95f));
      }
    }
    c = Screen(c, s.sunColor * halo);
    // Faint mottling of the air itself: breaks the gradient's steps into
    // soft irregular shapes that survive compression and a 16-bit screen.
    c = c * (1.0f + 0.022f * detail.Fbm(x / 45.0f + 100.0f, y / 22.0f, 3));
    if (s.sunDisc > 0.0f) c = Mix(c, Screen(s.sunColor, Rgb{0.6f, 0.6f, 0.6f}), SmoothStep(s.sunDisc + 1.5f, s.sunDisc - 0.5f, dist));
  });
}

}  // namespace orrin::painter
