// Hills at dusk: ridge behind ridge fading into a warm haze, the sun just
// above the far hills, cherries on the near slope lit from behind.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/atmosphere.h"
#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/tree_line.h"

namespace orrin::painter::scenes {
namespace {

// Paints dusk hills from a table of Layer rows, ordered far to near, so that a nearer ridge covers
// the foot of the one behind. A row yields a ridge, a tree line standing on the crest that
// PaintRidge returns, and mist in front of it. The near slope follows, and its returned ground
// line both roots three large cherries and limits the grass. One generator supplies seeds for
// layers and cherries in turn, so adding or removing a layer also changes the cherries that come
// after.
struct Layer {
  float baseY, amplitude, scale;
  Rgb colour, blossom;
  float haze, treeHeight;
};

}  // namespace

QImage HillsAtDusk() {
  QImage img = NewCanvas(1024, 768);
  // Shared by the sky and the final glow, so the light keeps one source just above the first
  // ridge's base at 452.
  const QPointF sun(300, 430);
  const Rgb hazeColour = Hex(0xf0b48a);

  SkyStyle sky;
  sky.zenith = Hex(0x34406e);
  sky.middle = Hex(0x9a7391);
  sky.horizon = Hex(0xf7c07e);
  sky.horizonY = 470;
  sky.middleAt = 0.5f;
  sky.cloudCover = 0.38f;
  sky.cloudScale = 420;
  sky.cloudFlatness = 0.22f;
  sky.cloudLight = Hex(0xffc98c);
  sky.cloudShadow = Hex(0x6e5777);
  sky.sun = sun;
  sky.sunColor = Hex(0xffcf8a);
  sky.sunGlow = 0.75f;
  sky.sunRadius = 170;
  sky.sunDisc = 17;
  PaintSky(img, sky, 301);

  // Toward the viewer the rows sit lower, darken and lose haze while their trees grow. A
  // treeHeight of 0 leaves the farthest ridge without trees.
  const Layer layers[] = {
      {452, 34, 240, Hex(0x9a7f98), Hex(0xc79aa8), 0.55f, 0},
      {492, 40, 200, Hex(0x75607f), Hex(0xb88799), 0.42f, 16},
      {548, 46, 170, Hex(0x554666), Hex(0xa5708a), 0.3f, 26},
      {620, 50, 150, Hex(0x3a2f4a), Hex(0x8a5670), 0.16f, 40},
  };
  Rng rng(302);
  // Counts from far to near and scales detail with closeness: texture runs 4, 5.5, 7, 8.5 and
  // blossom 20 to 44, while the mist deepens from 28 to 40 and thins from 0.35 to 0.17.
  int index = 0;
  for (const Layer& l : layers) {
    RidgeStyle r;
    r.baseY = l.baseY;
    r.amplitude = l.amplitude;
    r.scale = l.scale;
    r.sharpness = 0.15f;
    // Filling down to the canvas edge leaves no hole where the next crest dips.
    r.bottomY = 768;
    r.top = l.colour;
    r.bottom = l.colour * 0.85f;
    r.gradientDepth = 120;
    r.textureDark = l.colour * 0.75f;
    r.textureLight = l.colour * 1.1f;
    r.textureAmount = 0.45f;
    r.textureScale = 4.0f + index * 1.5f;
    r.blossom = l.blossom;
    r.blossomAmount = 0.38f;
    r.blossomScale = 20.0f + index * 8.0f;
    r.lightX = 0.3f;
    r.relief = 0.15f;
    r.haze = hazeColour;
    r.hazeAmount = l.haze;
    r.valleyMist = 0;
    const std::vector<float> crest = PaintRidge(img, r, rng.Next());
    if (l.treeHeight > 0) {
      TreeLineStyle line;
      // The clamp keeps the column index inside the crest when a tree is asked for beyond the
      // picture's sides. The extra 2 px sink the trunks slightly into the ridge.
      line.groundY = [&crest](float x) { return crest[std::clamp(static_cast<int>(x), 0, 1023)] + 2.0f; };
      line.minHeight = l.treeHeight * 0.6f;
      line.maxHeight = l.treeHeight;
      // Size and spacing follow the row's tree height: 16 gives trees of 9.6 to 16 px, 11.2 px
      // apart.
      line.spacing = l.treeHeight * 0.7f;
      line.depthSpread = l.amplitude * 0.45f;
      line.evergreenShare = 0.5f;
      line.evergreen = {Hex(0x2a2233), Hex(0x3a3040), Hex(0x4c4050), Hex(0x625060), Hex(0x806a70)};
      line.clusterRadius = l.treeHeight * 0.2f;
      line.trunkShare = 0.14f;
      // The floor matters for the two farther tree lines, where 4% would give 0.64 and 1.04 px.
      line.petalSize = std::max(1.1f, l.treeHeight * 0.04f);
      line.lightAngle = -2.0f;  // from behind, toward the sun low ahead
      line.blossom = {Hex(0x5a3a55), Hex(0x8a5a72), Hex(0xc08292), Hex(0xeab0a8), Hex(0xffd8b8)};
      line.haze = hazeColour;
      // Slightly less haze than the ridge, so the trees stand out from it.
      line.hazeAmount = l.haze * 0.9f;
      PaintTreeLine(img, line, rng.Next());
    }
    // Mist pooling in the valley in front of each ridge.
    AddMist(img, l.baseY + l.amplitude * 0.9f + 10, 28 + index * 4.0f, Mix(hazeColour, Hex(0xc898a8), 0.4f),
            0.35f - index * 0.06f, 160, rng.Next());
    ++index;
  }

  // The near slope, rising toward the right, with its cherries.
  RidgeStyle slope;
  slope.baseY = 690;
  slope.amplitude = 16;
  slope.scale = 160;
  slope.bottomY = 768;
  slope.top = Hex(0x2c2636);
  slope.bottom = Hex(0x1b1720);
  slope.textureDark = Hex(0x15121a);
  slope.textureLight = Hex(0x3e3442);
  slope.textureAmount = 0.5f;
  slope.textureScale = 3;
  slope.gradientDepth = 60;
  // Zero at x = 300 and about -94 at the right edge; y grows downward, so negative values raise
  // the ground.
  slope.shape = [](float x) { return -0.13f * (x - 300.0f); };
  slope.haze = hazeColour;
  slope.hazeAmount = 0.05f;
  const std::vector<float> ground = PaintRidge(img, slope, 303);

  const float xs[] = {790, 930, 610};
  const float hs[] = {430, 520, 250};
  // The third tree is the smallest, with coarser branching and more haze, so it reads as farther
  // away.
  for (int i = 0; i < 3; ++i) {
    TreeStyle t;
    t.height = hs[i];
    t.crownWidth = hs[i] * 1.35f;
    t.trunkWidth = hs[i] * 0.06f;
    t.depth = i == 2 ? 6 : 7;
    t.clusterRadius = hs[i] * 0.045f;
    t.petalSize = 2.2f + hs[i] * 0.002f;
    t.density = 1.2f;
    t.lightAngle = -1.9f;
    t.lightStrength = 1.15f;
    t.blossom = {Hex(0x2e1e2e), Hex(0x58384c), Hex(0x8a5a6c), Hex(0xd89890), Hex(0xffd4a8)};
    t.barkLight = Hex(0x4a3636);
    t.barkDark = Hex(0x120d10);
    t.haze = hazeColour;
    t.hazeAmount = i == 2 ? 0.1f : 0.03f;
    // The column is used as an index without a clamp, so the xs must stay within 0 to 1023. The
    // base sits 8 px under the surface to hide the trunk's end.
    PaintCherryTree(img, {xs[i], ground[static_cast<int>(xs[i])] + 8}, t, rng.Next());
  }
  // The area reaches above the slope, so the density function returns 0 unless the point is more
  // than 4 px below the ground line.
  PaintGrassBlades(img, QRectF(0, 560, 1024, 208), 3500, 5, 14, Hex(0x15121a), Hex(0x6a4a4a), 304,
                   [&ground](float x, float y) { return y > ground[std::clamp(static_cast<int>(x), 0, 1023)] + 4 ? 0.9f : 0.0f; });

  // Laid over the finished hills and trees, as haze around a low sun would be.
  AddGlow(img, sun, 90, Hex(0xffb070), 0.35f);
  GradeColours(img, Hex(0x3a3060), 0.25f, Hex(0xffd8a8), 0.1f);
  Vignette(img, 0.3f);
  Grain(img, 0.03f, 305);
  return img;
}

}  // namespace orrin::painter::scenes
