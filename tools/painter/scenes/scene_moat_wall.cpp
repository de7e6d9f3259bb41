// An old fortress wall above its moat on a bright late morning: the great
// curved stone face runs away to the right under a white-plastered, tiled
// parapet; cherries crown it and lean over the water, which is carpeted
// with drifting rafts of petals.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/atmosphere.h"
#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/tree_line.h"
#include "tools/painter/scenes/water.h"

namespace orrin::painter::scenes {
namespace {

// The wall recedes to the right: its top and foot converge.
float WallTop(float x) { return 236.0f + 0.105f * x; }
float WallFoot(float x) { return 640.0f - 0.2f * x; }
float Scale(float x) { return (WallFoot(x) - WallTop(x)) / 404.0f; }  // 1 at the left edge
float Parapet(float x) { return 52.0f * Scale(x); }                    // plaster and roof above the stone

}  // namespace

QImage MoatWall() {
  QImage img = NewCanvas(1024, 768);

  SkyStyle sky;
  sky.zenith = Hex(0x4a84c4);
  sky.middle = Hex(0x86b2dc);
  sky.horizon = Hex(0xd4e4ee);
  sky.horizonY = 420;
  sky.cloudCover = 0.45f;
  sky.cloudScale = 260;
  sky.cloudFlatness = 0.4f;
  sky.cloudLight = Hex(0xffffff);
  sky.cloudShadow = Hex(0x9aa8c0);
  sky.sun = {60, 40};
  sky.sunGlow = 0.3f;
  PaintSky(img, sky, 801);

  // Trees on the rampart behind the parapet, smaller to the right.
  Rng rng(802);
  for (float x = -20; x < 1060; x += 60.0f * Scale(std::max(x, 0.0f)) + static_cast<float>(rng.Range(10, 40))) {
    const float sc = Scale(std::clamp(x, 0.0f, 1023.0f));
    const bool pine = rng.Chance(0.25);
    TreeStyle t;
    t.height = 330.0f * sc * static_cast<float>(rng.Range(0.8, 1.2));
    t.crownWidth = t.height * (pine ? 0.9f : 1.4f);
    t.trunkWidth = 12.0f * sc;
    t.depth = 6;
    t.trunkShare = 0.14f;
    t.clusterRadius = 24.0f * sc;
    t.petalSize = std::max(1.2f, 2.6f * sc);
    t.fullness = 1.5f;
    t.lightAngle = -1.1f;
    if (pine) t.blossom = {Hex(0x122016), Hex(0x1e3424), Hex(0x32503a), Hex(0x4c6c4c), Hex(0x6a8a60)};
    else t.blossom = {Hex(0x98607c), Hex(0xd896b0), Hex(0xf4c2d2), Hex(0xfde2ea), Hex(0xfffcfc)};
    t.haze = Hex(0xd0dcea);
    t.hazeAmount = 0.1f + 0.25f * (1.0f - sc);
    PaintCherryTree(img, {x, WallTop(std::clamp(x, 0.0f, 1023.0f)) + 20.0f * sc}, t, rng.Next());
  }

  // Low, dense blossom right behind the parapet hides the bare lower limbs.
  TreeLineStyle hedge;
  hedge.groundY = [](float x) { return WallTop(std::clamp(x, 0.0f, 1023.0f)) + 4.0f; };
  hedge.minHeight = 50;
  hedge.maxHeight = 90;
  hedge.spacing = 34;
  hedge.evergreenShare = 0.15f;
  hedge.trunkShare = 0.05f;
  hedge.clusterRadius = 12;
  hedge.petalSize = 2.0f;
  hedge.lightAngle = -1.1f;
  hedge.blossom = {Hex(0x98607c), Hex(0xd896b0), Hex(0xf4c2d2), Hex(0xfde2ea), Hex(0xfffcfc)};
  hedge.haze = Hex(0xd0dcea);
  hedge.hazeAmount = 0.12f;
  PaintTreeLine(img, hedge, 814);

  // Parapet: white plaster under a dark tiled cap.
  const Noise plaster(803);
  ShadeRows(img, 150, 640, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float top = WallTop(x) - Parapet(x), roof = top + Parapet(x) * 0.28f, foot = WallTop(x);
    if (y < top - 1 || y > foot + 1) return;
    const float sc = Scale(x);
    Rgb w;
    if (y < roof) {
      // Tiles: rounded ridges along the slope, dark grey, lit along the top.
      const float ridge = 0.5f + 0.5f * std::sin(x / (4.0f * sc) * 3.14159f);
      w = Mix(Hex(0x2a2e34), Hex(0x6a7078), ridge * 0.6f + 0.4f * (1.0f - (y - top) / (roof - top)));
    } else {
      const float n = plaster.Fbm(x / 20.0f, y / 20.0f, 4) * 0.5f + 0.5f;
      w = Mix(Hex(0xd8d4ca), Hex(0xf4f0e8), n);
      // Shadow of the eaves, and grime running down from them.
      w = w * (0.72f + 0.28f * SmoothStep(roof, roof + 8.0f * sc, y));
      w = w * (1.0f - 0.08f * SmoothStep(0.3f, 0.8f, plaster.Fbm(x / 6.0f, y / 40.0f, 3) * 0.5f + 0.5f));
    }
    const float cover = Clamp01(y - top + 1.0f) * Clamp01(foot + 1.0f - y);
    c = Mix(c, w, cover);
  });

  // The stone face: courses of big dressed stones, the batter curving out at the foot.
  std::vector<float> along(1024);
  float u = 0;
  for (int x = 0; x < 1024; ++x) {
    along[x] = u;
    u += 1.0f / Scale(static_cast<float>(x));
  }
  const Noise grain(804);
  ShadeRows(img, 200, 700, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float top = WallTop(x), foot = WallFoot(x);
    if (y < top || y > foot + 1) return;
    const float v = Clamp01((foot - y) / (foot - top));  // 0 foot .. 1 top
    // Rough-hewn stones fitted together: cells round jittered seeds, set in
    // loose courses that crowd toward the foot where the face curves out.
    const float rise = std::pow(v, 1.3f) * 9.0f;
    const float cu = along[xi] / 80.0f, cv = rise;
    const int iu = static_cast<int>(std::floor(cu)), iv = static_cast<int>(std::floor(cv));
    float d1 = 9, d2 = 9;
    int id = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const int gu = iu + i, gv = iv + j;
        const float pu = gu + 0.15f + 0.7f * HashUnit(gu, gv, 805), pv = gv + 0.2f + 0.6f * HashUnit(gu, gv, 806);
        const float du = (cu - pu) * 1.0f, dv = (cv - pv) * 1.6f;
        const float d = du * du + dv * dv;
        if (d < d1) {
          d2 = d1;
          d1 = d;
          id = gu * 7919 + gv;
        } else if (d < d2) {
          d2 = d;
        }
      }
    const float joint = std::sqrt(d2) - std::sqrt(d1);
    const float tone = HashUnit(id, 1, 807);
    const float n = grain.Fbm(x / 4.0f, y / 4.0f, 3) * 0.5f + 0.5f;
    Rgb s = Mix(Hex(0x66625a), Hex(0xb8b2a6), 0.3f + 0.45f * tone + 0.25f * n);
    s = Mix(s, s * Hex(0xd0b492) * 1.2f, HashUnit(id, 2, 808) * 0.5f);
    // Each stone's face bulges: lit at its upper left, shaded toward its joints.
    s = s * (0.62f + 0.45f * SmoothStep(0.0f, 0.35f, joint)) * (0.85f + 0.3f * grain.Fbm(x / 14.0f + 5, y / 10.0f, 4));
    s = s * (0.55f + 0.45f * SmoothStep(0.0f, 0.05f, joint));
    // Damp, mossy foot.
    const float damp = 1.0f - SmoothStep(0.0f, 0.25f, v);
    s = Mix(s, Hex(0x3a4a30), damp * 0.55f * (0.6f + 0.4f * n));
    const float cover = Clamp01(y - top + 1.0f) * Clamp01(foot + 1.0f - y);
    c = Mix(c, s, cover);
  });

  // The moat, mirroring the wall, with rafts of fallen petals.
  WaterStyle moat;
  moat.top = 420;
  moat.bottom = 768;
  moat.mirrorY = 520;
  moat.mirrorAt = [](float x) { return WallFoot(x); };
  moat.tint = Hex(0x2e4a48);
  moat.tintFar = 0.38f;
  moat.tintNear = 0.6f;
  moat.darken = 0.78f;
  moat.rippleAmp = 5;
  moat.rippleScale = 45;
  moat.streaks = 0.12f;
  QPainterPath water;
  water.moveTo(0, WallFoot(0));
  water.lineTo(1024, WallFoot(1024));
  water.lineTo(1024, 768);
  water.lineTo(0, 768);
  water.closeSubpath();
  const QImage waterMask = MaskOf(water, img.size());
  PaintWaterWithin(img, waterMask, moat, 809);
  const Noise raft(810);
  ShadeWithin(img, waterMask, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float near = Clamp01((y - WallFoot(x)) / (768.0f - WallFoot(x)));
    const float k = 0.35f + 0.65f * near;
    const float drift = raft.Fbm(x / (150.0f * k), y / (38.0f * k), 5) * 0.5f + 0.5f;
    const float speck = raft.At(x / 1.6f, y / 1.1f) * 0.5f + 0.5f;
    const float cover = SmoothStep(0.5f, 0.64f, drift + (speck - 0.5f) * 0.25f);
    const Rgb petal = Mix(Hex(0xe0b4c4), Hex(0xfff2f4), speck);
    // The wall's own shadow darkens the water along its foot.
    c = c * (0.72f + 0.28f * SmoothStep(0.0f, 90.0f, y - WallFoot(x)));
    c = Mix(c, petal, cover * 0.92f);
  });

  PetalScatter loose;
  loose.area = QRectF(0, 420, 1024, 348);
  loose.count = 2500;
  loose.sizeTop = 1.5f;
  loose.sizeBottom = 5.5f;
  loose.flatten = 0.35f;
  loose.density = [](float x, float y) { return y > WallFoot(x) + 3 ? 0.8f : 0.0f; };
  ScatterPetals(img, loose, 811);

  // A cherry on the near bank, right, leaning out over the moat.
  TreeStyle near;
  near.height = 740;
  near.crownWidth = 1000;
  near.trunkWidth = 54;
  near.lean = -0.45f;
  near.maxStretch = 2.0f;
  near.crownOffset = -260;
  near.depth = 7;
  near.clusterRadius = 22;
  near.petalSize = 3.6f;
  near.fullness = 1.3f;
  near.lightAngle = -1.0f;
  near.blossom = {Hex(0x98607c), Hex(0xd896b0), Hex(0xf4c2d2), Hex(0xfde2ea), Hex(0xfffcfc)};
  PaintCherryTree(img, {1010, 800}, near, 812);

  GradeColours(img, Hex(0x3a4a66), 0.2f, Hex(0xfff6ea), 0.06f);
  Vignette(img, 0.22f);
  Grain(img, 0.025f, 813);
  return img;
}

}  // namespace orrin::painter::scenes
