/*
 * Turns a closed polygon into a path whose edges are cut into steps of roughly 3 px, each pushed
 * along the edge's normal by seeded noise.
 */
#include "tools/painter/scenes/rough_shape.h"

#include <cmath>

#include "tools/painter/scenes/noise.h"

namespace orrin::painter {

QPainterPath RoughShape(const std::vector<QPointF>& corners, float roughness, uint64_t seed) {
  const Noise noise(seed);
  QPainterPath path;
  float along = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const QPointF a = corners[i], b = corners[(i + 1) % corners.size()];
    const QPointF d = b - a;
    const float len = static_cast<float>(std::hypot(d.x(), d.y()));
    if (len < 0.01f) continue;
    const QPointF n(-d.y() / len, d.x() / len);
    const int steps = std::max(2, static_cast<int>(len / 3.0f));
    for (int k = 0; k < steps; ++k) {
      // t stays below 1 because the next edge adds the shared corner.
      const float t = static_cast<float>(k) / steps;
      // Counting distance from the first corner carries the noise on from one edge to the next.
      const float u = (along + t * len) / 40.0f;
      // Fade the wobble out at the corners so they stay where asked.
      const float fade = std::min(1.0f, std::min(t, 1.0f - t) * 8.0f);
      const float off = noise.Fbm(u, 0.5f, 5) * roughness * fade;
      const QPointF p = a + d * t + n * off;
      if (i == 0 && k == 0) path.moveTo(p);
      else path.lineTo(p);
    }
    along += len;
  }
  path.closeSubpath();
  return path;
}

}  // namespace orrin::painter
