/*
 * Paints one evergreen, or a whole wood of them, into an image from a seed. A single tree is a
 * thin trunk line followed by tiers of small ellipses splatted from the bottom up, so higher
 * sprays land over lower ones. The wood walks its rows from back to front and calls the single
 * tree for each trunk with its own size, haze and seed, so nearer rows are painted over farther
 * ones.
 */
#include "tools/painter/scenes/conifer.h"

#include <QPainter>
#include <cmath>

#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/splat.h"

namespace orrin::painter {

void PaintConifer(QImage& img, QPointF base, const ConiferStyle& s, uint64_t seed) {
  Rng rng(seed);
  auto hazed = [&](Rgb c) { return Mix(c, s.haze, s.hazeAmount); };
  const float bx = static_cast<float>(base.x()), by = static_cast<float>(base.y());
  {
    // The inner scope ends this painter before the splats below work on the same image.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ToQColor(hazed(Hex(0x2a1e18))), std::max(1.0, s.width * 0.06), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(bx, by), QPointF(bx, by - s.height * 0.95f));
  }
  // Tier spacing follows the width: 200 high and 60 wide gives 200 / 3.6, so 55 tiers, with never
  // fewer than four.
  const int tiers = std::max(4, static_cast<int>(s.height / std::max(2.0f, s.width * 0.06f)));
  const float sprig = std::max(0.7f, s.width * 0.022f);
  for (int i = 0; i < tiers; ++i) {
    // The jitter stays under one tier, so t stays below 1 and the power below gets a positive
    // base.
    const float t = (static_cast<float>(i) + static_cast<float>(rng.Uniform()) * 0.6f) / tiers;  // 0 bottom .. 1 top
    const float y = by - s.height * (0.12f + 0.88f * t);
    const float reach = s.width * 0.5f * std::pow(1.0f - t, 0.85f) * static_cast<float>(rng.Range(0.75, 1.1));
    for (int side = -1; side <= 1; side += 2) {
      // Each branch droops as it reaches out; needles bunch along it.
      const int n = std::max(3, static_cast<int>(reach / (sprig * 1.2f)));
      for (int k = 0; k < n; ++k) {
        const float u = static_cast<float>(k + 1) / n;
        const float x = bx + side * reach * u;
        const float yy = y + reach * 0.28f * u * u + static_cast<float>(rng.Bell()) * sprig * 0.4f;
        const float lit = 0.5f + 0.45f * side * -s.lightX * u + 0.25f * (1.0f - u) * -0.5f + 0.25f * static_cast<float>(rng.Bell());
        const Rgb c = lit < 0.5f ? Mix(s.dark, s.mid, lit * 2.0f) : Mix(s.mid, s.light, (lit - 0.5f) * 2.0f);
        const float r = sprig * static_cast<float>(rng.Range(0.9, 1.6)) * (1.2f - 0.4f * u);
        SplatEllipse(img, x, yy, r * 1.8f, r * 0.6f, hazed(c), 0.9f);
      }
    }
    // Inner shade close to the trunk.
    SplatEllipse(img, bx, y + reach * 0.1f, std::max(reach * 0.35f, sprig), sprig * 1.2f, hazed(s.dark), 0.8f);
  }
}

void PaintConiferWood(QImage& img, const ConiferWoodStyle& s, uint64_t seed) {
  Rng rng(seed);
  for (int row = 0; row < s.rows; ++row) {
    // A single row takes the near values, which also avoids dividing by zero.
    const float t = s.rows == 1 ? 1.0f : static_cast<float>(row) / (s.rows - 1);
    const float y = s.farY + (s.nearY - s.farY) * t;
    const float h = s.farHeight + (s.nearHeight - s.farHeight) * t;
    const float hazeAmount = s.farHaze + (s.nearHaze - s.farHaze) * t;
    // Undergrowth and trunks in shadow beneath this row's crowns.
    const Rgb under = Mix(s.tree.dark, s.haze, hazeAmount);
    {
      QPainter p(&img);
      p.setPen(Qt::NoPen);
      p.setBrush(ToQColor(under));
      p.drawRect(QRectF(0, y - h * 0.35f, img.width(), h * 0.35f + 2));
    }
    // Starting left of the edge and running past the right one lets crowns be cut by the picture's
    // sides. The step needs a positive height and spacing, or x would never get across.
    for (float x = static_cast<float>(-rng.Range(0, h * s.spacing)); x < img.width() + h * 0.3f;
         x += h * s.spacing * static_cast<float>(rng.Range(0.6, 1.3))) {
      ConiferStyle c = s.tree;
      c.height = h * static_cast<float>(rng.Range(0.75, 1.2));
      c.width = c.height * static_cast<float>(rng.Range(0.28, 0.4));
      c.haze = s.haze;
      c.hazeAmount = hazeAmount;
      PaintConifer(img, {x, y + static_cast<float>(rng.Range(-4, 4))}, c, rng.Next());
    }
  }
}

}  // namespace orrin::painter
