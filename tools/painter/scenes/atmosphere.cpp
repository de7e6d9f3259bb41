/*
 * Lays mist, light, grading and grain over an image in place. Each function hands ShadeRows a
 * lambda that rewrites one pixel's colour. ShadeRows clips the rows to the image and stores the
 * results in eight bits with dither, so effects build on each other and the order of calls shows.
 */
#include "tools/painter/scenes/atmosphere.h"

#include <cmath>

#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/noise.h"

namespace orrin::painter {

void AddMist(QImage& img, float yCenter, float halfHeight, Rgb colour, float amount, float noiseScale, uint64_t seed) {
  const Noise noise(seed);
  ShadeRows(img, static_cast<int>(yCenter - halfHeight), static_cast<int>(yCenter + halfHeight) + 1, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float band = 1.0f - std::fabs(y - yCenter) / halfHeight;
    if (band <= 0.0f) return;
    // Quartering the vertical scale stretches the noise into streaks four times as wide as tall.
    const float n = noise.Fbm(x / noiseScale, y / (noiseScale * 0.25f), 5) * 0.5f + 0.5f;
    const float a = Clamp01(amount * SmoothStep(0.0f, 1.0f, band) * (0.45f + 0.9f * n));
    c = Mix(c, colour, a);
  });
}

void AddGlow(QImage& img, QPointF centre, float radius, Rgb colour, float strength) {
  const float cx = static_cast<float>(centre.x()), cy = static_cast<float>(centre.y());
  // At six radii exp(-6) is about 0.0025, less than one step of 255 for strengths up to 1, so the
  // cut-off leaves no rim.
  const float reach = radius * 6.0f;
  ShadeRows(img, static_cast<int>(cy - reach), static_cast<int>(cy + reach) + 1, [&](int xi, int yi, Rgb& c) {
    const float dx = static_cast<float>(xi) - cx, dy = static_cast<float>(yi) - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > reach) return;
    c = Screen(c, colour * (strength * std::exp(-d / radius)));
  });
}

void AddLightRays(QImage& img, QPointF origin, Rgb colour, float strength, uint64_t seed) {
  const Noise noise(seed);
  const float ox = static_cast<float>(origin.x()), oy = static_cast<float>(origin.y());
  ShadeRows(img, 0, img.height(), [&](int xi, int yi, Rgb& c) {
    const float dx = static_cast<float>(xi) - ox, dy = static_cast<float>(yi) - oy;
    const float d = std::sqrt(dx * dx + dy * dy) + 1.0f;
    const float a = std::atan2(dy, dx);
    // Noise sampled by angle alone stays constant along a line from the origin, which makes the
    // shafts.
    const float ray = SmoothStep(0.2f, 0.9f, noise.Fbm(a * 9.0f, 0.5f, 3) * 0.5f + 0.5f);
    const float fall = std::exp(-d / 700.0f) * SmoothStep(0.0f, 120.0f, d);
    c = Screen(c, colour * (strength * ray * fall));
  });
}

void GradeColours(QImage& img, Rgb shadowTint, float shadowAmount, Rgb lightTint, float lightAmount) {
  ShadeRows(img, 0, img.height(), [&](int, int, Rgb& c) {
    const float l = Clamp01(c.Luma());
    // Both weights use the luma from before either mix; at l = 0.5 each is 0.25.
    const float sh = (1.0f - l) * (1.0f - l);
    c = Mix(c, c * shadowTint * 1.6f, shadowAmount * sh);
    c = Mix(c, Screen(c, lightTint), lightAmount * l * l);
  });
}

void Vignette(QImage& img, float strength) {
  const float cx = img.width() * 0.5f, cy = img.height() * 0.5f;
  const float norm = 1.0f / (cx * cx + cy * cy);
  ShadeRows(img, 0, img.height(), [&](int xi, int yi, Rgb& c) {
    const float dx = static_cast<float>(xi) - cx, dy = static_cast<float>(yi) - cy;
    // r2 runs from 0 at the centre to 1 in the corners, where strength 0.3 leaves 0.61 of the
    // colour.
    const float r2 = (dx * dx + dy * dy) * norm;
    c = c * (1.0f - strength * r2 * r2 * 1.3f);
  });
}

void Grain(QImage& img, float amount, uint64_t seed) {
  const uint32_t salt = static_cast<uint32_t>(seed);
  ShadeRows(img, 0, img.height(), [&](int xi, int yi, Rgb& c) {
    // Sharing a hash with the right-hand neighbour makes grains slightly wider than one pixel.
    const float g = (HashUnit(xi, yi, salt) + HashUnit(xi + 1, yi, salt) * 0.5f - 0.75f) * amount;
    const float l = c.Luma();
    // Strongest in the mid-tones, where film shows it most.
    const float k = 0.4f + 2.4f * l * (1.0f - l);
    c = c + Rgb{g, g, g} * k;
  });
}

}  // namespace orrin::painter
