/*
 * Paints level ground through three independent routines: a per-pixel meadow, stroked grass blades
 * and scattered petals. The meadow builds each pixel's colour in a fixed order, from base tint
 * through mottling, petals and shade to haze, so the haze veils all that came before. Blades and
 * petals are placed at random in a rectangle, thinned by an optional density function and sized by
 * how far down it they fall. Both divide by the rectangle's height, so it must not be zero.
 */
#include "tools/painter/scenes/ground.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"

namespace orrin::painter {

void PaintMeadow(QImage& img, const MeadowStyle& s, uint64_t seed) {
  const Noise noise(seed);
  const Noise fine(seed ^ 0x4242);
  const float span = static_cast<float>(img.height()) - s.horizonY;
  ShadeRows(img, s.top, s.bottom, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float near = Clamp01((y - s.horizonY) / span);
    // Ground-plane coordinates: depth shrinks toward the horizon.
    const float z = 1.0f / std::max(y - s.horizonY + 6.0f, 1.0f);
    // The 6 px offset keeps z finite at the horizon. One pixel sideways moves gx by 1/6 there but
    // by 1/100 at 94 px below it, so patches widen toward the viewer.
    const float gx = (x - img.width() * 0.5f) * z, gz = z * 60.0f;
    Rgb g = Mix(s.far, s.near, std::sqrt(near));
    const float m = noise.Fbm(gx * 2.0f, gz * 60.0f, 5) * 0.5f + 0.5f;
    const float f = fine.Fbm(x / (2.0f + 6.0f * near), y / (1.0f + 3.0f * near), 3) * 0.5f + 0.5f;
    g = Mix(g, Mix(s.dark, s.light, m * 0.7f + f * 0.3f), s.mottle);
    // Without this guard a cover of zero would put both SmoothStep edges at 1 and make it divide
    // by zero.
    if (s.petalCover > 0.0f) {
      const float drift = noise.Fbm(gx * 1.3f + 40.0f, gz * 40.0f, 4) * 0.5f + 0.5f;
      const float speck = fine.At(x / (1.2f + 2.5f * near), y / (0.8f + 1.5f * near)) * 0.5f + 0.5f;
      const float p = SmoothStep(1.0f - s.petalCover, 1.0f - s.petalCover * 0.4f, drift * 0.7f + speck * 0.45f);
      g = Mix(g, s.petal * (0.85f + 0.2f * speck), p);
    }
    if (s.shadow) g = g * (1.0f - 0.45f * Clamp01(s.shadow(x, y)));
    g = Mix(g, s.haze, s.hazeAmount * (1.0f - SmoothStep(0.0f, 0.35f, near)));
    c = g;
  });
}

void PaintGrassBlades(QImage& img, QRectF area, int count, float lengthTop, float lengthBottom, Rgb dark, Rgb light,
                      uint64_t seed, const std::function<float(float x, float y)>& density) {
  Rng rng(seed);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < count; ++i) {
    const double x = area.left() + rng.Uniform() * area.width();
    const double y = area.top() + rng.Uniform() * area.height();
    const double keep = rng.Uniform();
    if (density && keep > density(static_cast<float>(x), static_cast<float>(y))) continue;
    const float t = static_cast<float>((y - area.top()) / area.height());
    const float len = (lengthTop + (lengthBottom - lengthTop) * t) * static_cast<float>(rng.Range(0.6, 1.3));
    const double lean = rng.Bell() * 0.35 + 0.15;
    const Rgb c = Mix(dark, light, static_cast<float>(rng.Uniform()));
    QPainterPath blade;
    blade.moveTo(x, y);
    // The control point has 0.3 of the lean at 0.6 of the height, so the blade rises steeply and
    // bends more toward its tip.
    blade.quadTo(x + lean * len * 0.3, y - len * 0.6, x + lean * len, y - len);
    p.setPen(QPen(ToQColor(c, 0.75f), 0.6 + 0.9 * t, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(blade);
  }
}

void ScatterPetals(QImage& img, const PetalScatter& s, uint64_t seed) {
  Rng rng(seed);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < s.count; ++i) {
    const double x = s.area.left() + rng.Uniform() * s.area.width();
    const double y = s.area.top() + rng.Uniform() * s.area.height();
    const double keep = rng.Uniform();
    const double turn = rng.Range(0, 180);
    const double tone = rng.Uniform();
    // All five random numbers are drawn before this test, so dropping a petal doesn't shift the
    // ones after it.
    if (s.density && keep > s.density(static_cast<float>(x), static_cast<float>(y))) continue;
    const float t = static_cast<float>((y - s.area.top()) / s.area.height());
    const float size = (s.sizeTop + (s.sizeBottom - s.sizeTop) * t) * static_cast<float>(0.7 + 0.6 * tone);
    p.setBrush(ToQColor(Mix(s.shade, s.light, static_cast<float>(tone)), s.alpha));
    p.save();
    p.translate(x, y);
    // Qt applies the last transform first: the petal turns in its own plane, then is squashed,
    // then moved. A flatten of 0.5 gives a vertical scale of 0.65.
    p.scale(1.0, s.flatten + (1.0 - s.flatten) * 0.3);
    p.rotate(turn);
    p.drawEllipse(QPointF(0, 0), size * 0.5, size * 0.32);
    p.restore();
  }
}

}  // namespace orrin::painter
