#include "tools/painter/scenes/rock.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"

namespace orrin::painter {

void PaintRock(QImage& img, const QImage& mask, const RockStyle& s, uint64_t seed) {
  const Noise shape(seed);
  const Noise grit(seed ^ 0x55AA);
  const Noise mass(seed ^ 0x1234);
  // Top edge of the mass in each column, for lit brows and shaded feet.
  std::vector<int> top(img.width(), img.height());
  for (int y = img.height() - 1; y >= 0; --y) {
    const uchar* m = mask.constScanLine(y);
    for (int x = 0; x < img.width(); ++x)
      if (m[x] > 96) top[x] = y;
  }
  ShadeWithin(img, mask, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float u = x / s.scale, v = y / (s.scale * s.stretch);
    const float h = shape.Ridged(u, v, 5);
    // Facets: how the surface turns toward the light.
    const float slope = (shape.Ridged(u + 0.03f, v, 4) - shape.Ridged(u - 0.03f, v, 4)) * 10.0f * s.lightX;
    const float g = grit.Fbm(x / 3.0f, y / 3.0f, 3);
    // Angular facets: the stone breaks into blocks, each plane turned its own
    // way to the light; cracks where blocks meet.
    const float fu = x / (s.scale * 1.3f), fv = y / (s.scale * 1.3f * s.stretch);
    const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
    float d1 = 9, d2 = 9;
    int id = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const int cu = iu + i, cv = iv + j;
        const float pu = cu + HashUnit(cu, cv, 41), pv = cv + HashUnit(cu, cv, 42);
        const float d = (fu - pu) * (fu - pu) + (fv - pv) * (fv - pv);
        if (d < d1) {
          d2 = d1;
          d1 = d;
          id = cu * 4099 + cv;
        } else if (d < d2) {
          d2 = d;
        }
      }
    const float facing = (HashUnit(id, 7, 43) * 2.0f - 1.0f) * 0.8f + s.lightX * 0.2f;
    const float crack = SmoothStep(0.0f, 0.08f, std::sqrt(d2) - std::sqrt(d1));
    float lit = Clamp01(0.33f + 0.3f * h + 0.2f * slope + 0.1f * g + 0.45f * facing * std::fabs(s.lightX));
    lit *= 0.7f + 0.3f * crack;
    Rgb r = Mix(s.dark, s.light, lit);
    const float st = grit.Fbm(x / 40.0f - 7.0f, y / 140.0f, 3) * 0.5f + 0.5f;
    r = Mix(r, r * s.stain * 1.6f, s.stainAmount * SmoothStep(0.4f, 0.8f, st));
    // Cracks: the deepest troughs of the pattern.
    r = r * (0.55f + 0.45f * SmoothStep(0.08f, 0.3f, h));
    const float mossy = SmoothStep(0.55f, 0.75f, grit.Fbm(x / 25.0f + 9.0f, y / 18.0f, 4) * 0.5f + 0.5f + (0.35f - h) * 0.4f);
    r = Mix(r, s.moss * (0.7f + 0.5f * lit), mossy * s.mossAmount);
    // Big forms: buttresses and recesses, lit brow, darker foot.
    const float big = mass.Fbm(x / (s.scale * 4.0f), y / (s.scale * 3.0f * s.stretch), 3);
    const float bigSlope = (mass.Fbm(x / (s.scale * 4.0f) + 0.05f, y / (s.scale * 3.0f * s.stretch), 3) - big) * 20.0f * s.lightX;
    const float below = static_cast<float>(yi - top[xi]);
    float k = 1.0f + 0.25f * big + 0.35f * std::clamp(bigSlope, -1.0f, 1.0f);
    k *= 1.0f + s.topLight * (1.0f - SmoothStep(0.0f, 14.0f, below)) - s.depthShade * SmoothStep(0.0f, s.shadeDepth, below);
    r = r * k;
    c = Mix(r, s.haze, s.hazeAmount);
  });
}

}  // namespace orrin::painter
