/*
 * Plants a row of trees along a ground curve, then paints them in order of rising y, so trees
 * lower in the image cover those behind. Planting and painting are separate steps because that
 * order is known only once both kinds are placed. Evergreens and cherries go through the same
 * PaintCherryTree call and differ only in their style values.
 */
#include "tools/painter/scenes/tree_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/rng.h"

namespace orrin::painter {

void PaintTreeLine(QImage& img, const TreeLineStyle& s, uint64_t seed) {
  Rng rng(seed);
  struct Planted {
    float x, y;
    TreeStyle style;
    uint64_t seed;
  };
  std::vector<Planted> planted;
  // Evergreens first so that, at equal depth, cherries stand in front.
  for (int pass = 0; pass < 2; ++pass) {
    Rng placer = rng.Fork(static_cast<uint64_t>(pass) + 1);
    const bool evergreen = pass == 0;
    // The 0.05 floor keeps the division finite. Spacing 18 with share 0.3 gives 18 / 0.3 * 0.5 =
    // 30 px, before the random step factor.
    const float spacing = evergreen ? s.spacing / std::max(s.evergreenShare, 0.05f) * 0.5f : s.spacing;
    if (evergreen && s.evergreenShare <= 0.0f) continue;
    for (float x = s.x0 + static_cast<float>(placer.Range(0, spacing)); x < s.x1;
         x += spacing * static_cast<float>(placer.Range(0.5, 1.5))) {
      TreeStyle t;
      t.height = static_cast<float>(placer.Range(s.minHeight, s.maxHeight)) * (evergreen ? 1.15f : 1.0f);
      t.crownWidth = t.height * static_cast<float>(evergreen ? placer.Range(0.6, 1.0) : placer.Range(1.1, 1.7));
      t.trunkWidth = std::max(1.2f, t.height / 22.0f);
      t.trunkShare = evergreen ? 0.1f : s.trunkShare;
      t.depth = 3;
      t.clusterRadius = s.clusterRadius * (evergreen ? 1.3f : 1.0f);
      t.petalSize = s.petalSize * (evergreen ? 1.3f : 1.0f);
      t.density = 0.9f;
      t.blossom = evergreen ? s.evergreen : s.blossom;
      t.barkLight = s.barkLight;
      t.barkDark = s.barkDark;
      t.haze = s.haze;
      t.hazeAmount = s.hazeAmount * (evergreen ? 1.1f : 1.0f);
      t.lightAngle = s.lightAngle;
      t.backShare = 0.5f;
      const float down = static_cast<float>(std::pow(placer.Uniform(), 1.5)) * s.depthSpread;
      // This factor enlarges: with down and maxHeight both 45 it is 1.25. Trunk width keeps its
      // value from the unscaled height.
      const float shrink = 1.0f + down / std::max(s.maxHeight, 1.0f) * 0.25f;
      t.height *= shrink;
      t.crownWidth *= shrink;
      planted.push_back({x, s.groundY(x) + down + static_cast<float>(placer.Range(-1.5, 1.5)), t, placer.Next()});
    }
  }
  // An unstable sort could swap trees of equal y and lose the pass order.
  std::stable_sort(planted.begin(), planted.end(), [](const Planted& a, const Planted& b) { return a.y < b.y; });
  for (const auto& p : planted) PaintCherryTree(img, {p.x, p.y}, p.style, p.seed);
}

}  // namespace orrin::painter
