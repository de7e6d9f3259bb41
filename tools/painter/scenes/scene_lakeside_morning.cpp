// Lakeside at morning: a still lake mirroring far blue mountains and a shore
// of blossom, an old cherry leaning in from the left bank.
#include <cmath>

#include "tools/painter/scenes/atmosphere.h"
#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/tree_line.h"
#include "tools/painter/scenes/water.h"

namespace orrin::painter::scenes {

// Paints a lake view in which the order of steps carries the reflection. Sky, mountains, hills,
// shore trees and mist go in first, since PaintWater is handed just the image and a style and
// mirrors what already stands above the shore. Floating petals, the left bank, its grass and the
// old cherry come afterwards, so they lie over the water without being mirrored. The shore row
// ties the halves together, and colour grading, vignette and grain finish the whole picture.
QImage LakesideMorning() {
  QImage img = NewCanvas(1024, 768);
  // Being constexpr lets the lambdas below read it without a capture; a plain const float would
  // not compile there.
  constexpr float kShore = 432;

  SkyStyle sky;
  sky.zenith = Hex(0x7fa6cf);
  sky.middle = Hex(0xbcd2e4);
  sky.horizon = Hex(0xf2e3d6);
  sky.horizonY = kShore;
  sky.cloudCover = 0.42f;
  sky.cloudScale = 380;
  sky.cloudLight = Hex(0xfffaf2);
  sky.cloudShadow = Hex(0xa9b3c9);
  sky.sun = {250, 250};
  sky.sunColor = Hex(0xffe9c8);
  sky.sunGlow = 0.45f;
  sky.sunRadius = 260;
  PaintSky(img, sky, 101);

  RidgeStyle far;
  far.baseY = 330;
  far.amplitude = 75;
  far.scale = 260;
  far.sharpness = 0.55f;
  // Ends 4 px below the shore, under the water painted later, so no strip of sky shows between
  // them.
  far.bottomY = kShore + 4;
  far.top = Hex(0x8796b3);
  far.bottom = Hex(0x9aa6bd);
  far.textureDark = Hex(0x7484a3);
  far.textureLight = Hex(0xa5b1c8);
  far.textureAmount = 0.25f;
  far.textureScale = 14;
  far.haze = Hex(0xd6dce6);
  far.hazeAmount = 0.38f;
  far.valleyMist = 0.5f;
  far.gradientDepth = 90;
  far.relief = 0.35f;
  // A broad swell of up to 40 px either way; one full wave is about 1885 px, so the canvas shows
  // little more than half of it.
  far.shape = [](float x) { return 40.0f * std::sin(x / 300.0f + 0.5f); };
  PaintRidge(img, far, 102);

  RidgeStyle hills;
  hills.baseY = 392;
  hills.amplitude = 28;
  hills.scale = 180;
  hills.sharpness = 0.1f;
  hills.bottomY = kShore + 4;
  hills.top = Hex(0x5d7268);
  hills.bottom = Hex(0x6f8276);
  hills.textureDark = Hex(0x3f5548);
  hills.textureLight = Hex(0x7c8f76);
  hills.textureAmount = 0.45f;
  hills.textureScale = 5;
  hills.blossom = Hex(0xe8c2cc);
  hills.blossomAmount = 0.42f;
  hills.blossomScale = 26;
  hills.haze = Hex(0xc9d2dc);
  hills.hazeAmount = 0.42f;
  hills.valleyMist = 0.2f;
  hills.gradientDepth = 40;
  PaintRidge(img, hills, 103);

  // The far shore: a line of small blossoming trees among evergreens.
  TreeLineStyle shore;
  // Lets the tree line wander between rows 430 and 434 instead of standing on a ruler-straight
  // edge.
  shore.groundY = [](float x) { return kShore + 2.0f * std::sin(x / 70.0f); };
  shore.minHeight = 18;
  shore.maxHeight = 44;
  shore.spacing = 15;
  shore.haze = Hex(0xd3d9e2);
  shore.hazeAmount = 0.32f;
  PaintTreeLine(img, shore, 104);
  // Laid before the water so that the mist is part of what the lake mirrors.
  AddMist(img, kShore - 12, 22, Hex(0xe9e6e6), 0.55f, 140, 105);

  WaterStyle water;
  water.top = static_cast<int>(kShore);
  water.bottom = 768;
  // Equal to the top row, so the reflection meets the shore without a jump.
  water.mirrorY = kShore;
  water.tint = Hex(0x4e6778);
  water.tintFar = 0.08f;
  water.tintNear = 0.42f;
  water.darken = 0.9f;
  water.rippleAmp = 3.5f;
  water.rippleScale = 70;
  water.streaks = 0.16f;
  water.streakColor = Hex(0xdfe5ee);
  PaintWater(img, water, 106);

  PetalScatter floating;
  floating.area = QRectF(0, kShore + 20, 1024, 768 - kShore - 20);
  floating.count = 2600;
  floating.sizeTop = 1.2f;
  floating.sizeBottom = 6.0f;
  floating.flatten = 0.35f;
  floating.alpha = 0.85f;
  // Petals gather to the left and toward the viewer. The first factor is full up to x = 135, 0.65
  // at x = 450 and nearly nothing at the right edge; the second rises from zero at the shore.
  floating.density = [](float x, float y) { return Clamp01(1.15f - x / 900.0f) * SmoothStep(kShore, 768, y) * 1.2f; };
  ScatterPetals(img, floating, 107);

  // Left bank with grass, the old tree rooted on it.
  RidgeStyle bank;
  bank.baseY = 690;
  bank.amplitude = 14;
  bank.scale = 90;
  bank.bottomY = 768;
  bank.top = Hex(0x6f7d45);
  bank.bottom = Hex(0x3f4a2c);
  bank.textureDark = Hex(0x2d3a22);
  bank.textureLight = Hex(0x9aa45c);
  bank.textureAmount = 0.5f;
  bank.textureScale = 4;
  bank.blossom = Hex(0xf3d6de);
  bank.blossomAmount = 0.35f;
  bank.blossomScale = 10;
  bank.gradientDepth = 60;
  // Lifts the bank by 30 px at the left edge and drops it by 160 from x = 420 on. That puts its
  // base at 850, below the canvas, so the bank ends and open water shows.
  bank.shape = [](float x) { return SmoothStep(180, 420, x) * 160.0f - (1.0f - SmoothStep(0, 200, x)) * 30.0f; };
  PaintRidge(img, bank, 108);
  // Kept to the left 230 px, where the bank is still high; no density function limits it here.
  PaintGrassBlades(img, QRectF(0, 690, 230, 78), 900, 5, 14, Hex(0x2c3a1f), Hex(0x9cae62), 109);

  TreeStyle big;
  big.height = 700;
  big.crownWidth = 1000;
  big.trunkWidth = 46;
  big.lean = 0.45f;
  big.maxStretch = 2.2f;
  big.crownOffset = 230;
  big.depth = 7;
  big.clusterRadius = 24;
  big.petalSize = 3.4f;
  big.density = 0.8f;
  big.lightAngle = -0.9f;
  big.barkLight = Hex(0x7a6a62);
  big.barkDark = Hex(0x1f1817);
  // The bank's surface is near 679 at x = 120 before noise, so a base at 712 buries the foot of
  // the trunk.
  PaintCherryTree(img, {120, 712}, big, 102);

  GradeColours(img, Hex(0x50607a), 0.25f, Hex(0xfff0e0), 0.08f);
  Vignette(img, 0.22f);
  Grain(img, 0.025f, 111);
  return img;
}

}  // namespace orrin::painter::scenes
