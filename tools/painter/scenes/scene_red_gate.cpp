// A red wooden gate at the top of worn stone steps, dark cedars behind it and
// cherries in full bloom either side, in the soft light of a hazy afternoon.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/atmosphere.h"
#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/conifer.h"
#include "tools/painter/scenes/gate.h"
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/rock.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/stone_lantern.h"
#include "tools/painter/scenes/terrain.h"

namespace orrin::painter::scenes {
namespace {

// Paints one picture from back to front: sky and cedar wood, ground, rear cherries, gate, steps
// with kerbs and lanterns, then fallen petals, a near cherry and drifting petals. The gate, steps,
// kerbs and lanterns are placed from the gate's centre, so they shift sideways together. Shapes
// that need their own surface are built as paths, turned into masks and shaded pixel by pixel; two
// noise fields, one for lacquer and one for stone, supply the wear.
constexpr float kGateX = 560;     // centre of the gate
constexpr float kGateFoot = 520;  // where the pillars meet the ground

}  // namespace

QImage RedGate() {
  QImage img = NewCanvas(1024, 768);

  SkyStyle sky;
  sky.zenith = Hex(0xa8bccc);
  sky.middle = Hex(0xd4dcdf);
  sky.horizon = Hex(0xece8e0);
  sky.horizonY = 420;
  sky.cloudCover = 0.6f;
  sky.cloudScale = 280;
  sky.cloudLight = Hex(0xfbf8f2);
  sky.cloudShadow = Hex(0xbcc0c8);
  sky.sun = {120, 40};
  sky.sunGlow = 0.3f;
  PaintSky(img, sky, 501);

  // Cedar wood behind, row upon row fading into the haze.
  Rng rng(502);
  ConiferWoodStyle wood;
  wood.farY = 300;
  wood.nearY = 478;
  wood.farHeight = 150;
  wood.nearHeight = 330;
  wood.rows = 4;
  wood.spacing = 0.2f;
  wood.haze = Hex(0xc6cece);
  wood.farHaze = 0.62f;
  wood.nearHaze = 0.12f;
  wood.tree.dark = Hex(0x0d1710);
  wood.tree.mid = Hex(0x22382a);
  wood.tree.light = Hex(0x56704e);
  wood.tree.lightX = -0.6f;
  PaintConiferWood(img, wood, 503);

  // Level gravel ground round the gate.
  MeadowStyle gravel;
  gravel.horizonY = 380;
  gravel.top = 468;
  gravel.bottom = 768;
  gravel.far = Hex(0x5e6a4c);
  gravel.near = Hex(0x7e7a66);
  gravel.dark = Hex(0x3e4a30);
  gravel.light = Hex(0xaaa890);
  gravel.mottle = 0.55f;
  gravel.haze = Hex(0xc8c8c0);
  gravel.hazeAmount = 0.1f;
  gravel.petalCover = 0.3f;
  PaintMeadow(img, gravel, 504);
  // The wood's own shade reaches out over the near ground.
  ShadeRows(img, 468, 540, [](int, int y, Rgb& c) { c = c * (0.6f + 0.4f * SmoothStep(468, 540, static_cast<float>(y))); });

  AddMist(img, 462, 30, Hex(0xc6cccc), 0.45f, 120, 511);

  // Cherries behind the gate, either side.
  const float backX[] = {300, 820, 170, 950};
  const float backH[] = {330, 360, 260, 300};
  for (int i = 0; i < 4; ++i) {
    TreeStyle t;
    t.height = backH[i];
    t.crownWidth = backH[i] * 1.3f;
    t.trunkWidth = backH[i] * 0.06f;
    t.depth = 6;
    t.clusterRadius = backH[i] * 0.05f;
    t.petalSize = 2.0f;
    t.fullness = 1.3f;
    t.lightAngle = -0.9f;
    t.blossom = {Hex(0x8c5670), Hex(0xcf8aa6), Hex(0xefb6c8), Hex(0xfbdce6), Hex(0xfff6f8)};
    t.haze = Hex(0xd8dcdc);
    t.hazeAmount = 0.12f;
    // Feet go from 488 to 500 in steps of 4, so each later tree stands a little nearer, yet all
    // stay above the gate's foot at 520.
    PaintCherryTree(img, {backX[i], 488.0f + i * 4}, t, rng.Next());
  }

  QPainterPath gateShape;
  // PaintGate also hands back the gate's outline in gateShape, which the lacquer pass then uses as
  // its mask, so that pass has to come second.
  PaintGate(img, GateFrame{kGateX, kGateFoot, 150, 270, 28}, gateShape);
  // Weathered lacquer: faint streaks and blotches over the red.
  const Noise wear(505);
  ShadeWithin(img, MaskOf(gateShape, img.size()), [&](int x, int y, Rgb& c) {
    const float streak = wear.Fbm(x / 3.0f, y / 60.0f, 3);
    const float blot = wear.Fbm(x / 25.0f + 7, y / 25.0f, 4);
    // The noise swings around zero, so the factor centres on 0.93 and, for noise within -1..1,
    // stays between 0.78 and 1.08.
    c = c * (0.93f + 0.09f * streak + 0.06f * blot);
  });

  // Stone steps climbing toward the gate.
  const Noise stone(506);
  constexpr int kSteps = 7;
  QPainterPath steps;
  QPainterPath risers;
  for (int i = 0; i < kSteps; ++i) {
    const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
    // Each step rises 252 / 7 = 36 px, from 778, which is 10 px below the canvas, to 526, just
    // under the gate's foot. The half width shrinks from 330 to 160 over the same distance, which
    // gives the depth.
    const float y0 = 768 + 10 - (768 + 10 - kGateFoot - 6) * t0;
    const float y1 = 768 + 10 - (768 + 10 - kGateFoot - 6) * t1;
    const float hw0 = 330 - 170 * t0, hw1 = 330 - 170 * t1;
    // The riser takes the lower 45 per cent of the step: for the first, 778 up to 761.8, leaving
    // 761.8 to 742 for the tread. The tread narrows to hw1, the width of the next riser, so the
    // pieces meet.
    const float riserTop = y0 - (y0 - y1) * 0.45f;
    QPainterPath riser;
    riser.addRect(QRectF(kGateX - hw0, riserTop, hw0 * 2, y0 - riserTop));
    QPainterPath tread;
    tread.moveTo(kGateX - hw0, riserTop);
    tread.lineTo(kGateX - hw1, y1);
    tread.lineTo(kGateX + hw1, y1);
    tread.lineTo(kGateX + hw0, riserTop);
    tread.closeSubpath();
    steps.addPath(tread);
    risers.addPath(riser);
  }
  // Treads: big slabs, worn pale along the nosing, petals and moss lodged
  // against the riser behind.
  auto stepOf = [](float y) {
    // Undoes the formula that placed the steps, giving the step number plus a fraction: y 760
    // gives 18 / 252 * 7 = 0.5.
    const float t = (768.0f + 10.0f - y) / (768.0f + 10.0f - kGateFoot - 6.0f);
    // Stops just short of 7, so truncating gives a step from 0 to 6 even at the top edge.
    return std::clamp(t * kSteps, 0.0f, static_cast<float>(kSteps) - 0.001f);
  };
  ShadeWithin(img, MaskOf(steps, img.size()), [&](int x, int y, Rgb& c) {
    const float st = stepOf(static_cast<float>(y));
    const int k = static_cast<int>(st);
    const float within = st - k;  // 0 at the nosing .. toward the back
    // Hashes of the step number shift the slabs and set their width between 70 and 100, so
    // neighbouring steps differ. Adding 1000 keeps the value positive left of the gate, where fmod
    // would otherwise return a negative remainder.
    const float slab = std::fmod(static_cast<float>(x) - kGateX + 1000.0f + HashUnit(k, 0, 512) * 90.0f, 70.0f + 30.0f * HashUnit(k, 1, 513));
    const float joint = 1.0f - SmoothStep(0.0f, 2.0f, std::min(slab, 70.0f - slab));
    const float n = stone.Fbm(x / 9.0f, y / 5.0f, 5) * 0.5f + 0.5f;
    const float moss = SmoothStep(0.6f, 0.8f, stone.Fbm(x / 30.0f + 3, y / 14.0f, 4) * 0.5f + 0.5f + within * 0.12f);
    Rgb g = Mix(Hex(0x8a8478), Hex(0xc4bcac), n) * (0.9f + 0.15f * HashUnit(static_cast<int>((x - kGateX + 1000) / 70), k, 514));
    g = g * (1.0f + 0.18f * (1.0f - SmoothStep(0.0f, 0.12f, within)));
    g = g * (1.0f - 0.35f * joint);
    g = Mix(g, Hex(0x5e6a40), moss * 0.4f);
    c = g;
  });
  ShadeWithin(img, MaskOf(risers, img.size()), [&](int x, int y, Rgb& c) {
    const float n = stone.Fbm(x / 7.0f + 40, y / 4.0f, 4) * 0.5f + 0.5f;
    const float slab = std::fmod(static_cast<float>(x) + 1000.0f + HashUnit(y / 14, 2, 515) * 60.0f, 85.0f);
    // Measures the distance to the nearer joint and darkens within 1.5 px of it: at 0.75 px joint
    // is 0.5 and the stone loses 20 per cent of its brightness.
    const float joint = 1.0f - SmoothStep(0.0f, 1.5f, std::min(slab, 85.0f - slab));
    c = Mix(Hex(0x34322e), Hex(0x625e56), n) * (1.0f - 0.4f * joint);
  });
  // Kerb stones along both sides of the flight.
  {
    QPainterPath kerbs;
    for (int side = -1; side <= 1; side += 2) {
      QPolygonF kerb;
      // The inner edge repeats the steps' own half widths, 330 at the bottom and 160 at the top,
      // so no gap shows between them. The kerb tapers from 32 px to 16.
      kerb << QPointF(kGateX + side * 330, 778) << QPointF(kGateX + side * 160, kGateFoot + 6)
           << QPointF(kGateX + side * 176, kGateFoot + 6) << QPointF(kGateX + side * 362, 778);
      kerbs.addPolygon(kerb);
    }
    ShadeWithin(img, MaskOf(kerbs, img.size()), [&](int x, int y, Rgb& c) {
      const float n = stone.Fbm(x / 6.0f + 80, y / 6.0f, 4) * 0.5f + 0.5f;
      const float moss = SmoothStep(0.5f, 0.7f, stone.Fbm(x / 20.0f + 30, y / 20.0f, 3) * 0.5f + 0.5f);
      c = Mix(Mix(Hex(0x4a4640), Hex(0x8a8478), n), Hex(0x4e5a34), moss * 0.6f);
    });
  }

  // A pair of stone lanterns flanking the foot of the steps.
  {
    QPainterPath lanterns, windows;
    lanterns.addPath(StoneLantern({kGateX - 315, 655}, 180, windows));
    lanterns.addPath(StoneLantern({kGateX + 315, 655}, 180, windows));
    RockStyle granite;
    granite.dark = Hex(0x24221e);
    granite.light = Hex(0x9c968a);
    granite.moss = Hex(0x5a6a3a);
    granite.mossAmount = 0.25f;
    granite.stainAmount = 0.1f;
    granite.scale = 30;
    granite.stretch = 1.0f;
    granite.lightX = -0.7f;
    granite.topLight = 0.4f;
    granite.depthShade = 0.15f;
    granite.shadeDepth = 40;
    PaintRock(img, MaskOf(lanterns, img.size()), granite, 516);
    // Comes after the rock, whose texture would otherwise cover the dark openings.
    ShadeWithin(img, MaskOf(windows, img.size()), [](int, int, Rgb& c) { c = Mix(c, Hex(0x1a1612), 0.85f); });
  }

  PetalScatter fallen;
  fallen.area = QRectF(0, 470, 1024, 298);
  fallen.count = 6000;
  fallen.sizeTop = 1.5f;
  fallen.sizeBottom = 6.0f;
  fallen.flatten = 0.45f;
  ScatterPetals(img, fallen, 507);

  // A great cherry in front on the left, its boughs across the top.
  TreeStyle big;
  big.height = 760;
  big.crownWidth = 900;
  big.trunkWidth = 60;
  big.lean = 0.2f;
  big.depth = 7;
  big.clusterRadius = 22;
  big.petalSize = 3.6f;
  big.fullness = 1.1f;
  big.lightAngle = -1.0f;
  big.blossom = {Hex(0x8c5670), Hex(0xcf8aa6), Hex(0xefb6c8), Hex(0xfbdce6), Hex(0xfff6f8)};
  // Rooted 32 px below the canvas, so the foot of the trunk stays out of sight, and painted after
  // the gate and steps so that its boughs hang in front.
  PaintCherryTree(img, {40, 800}, big, 508);

  PetalScatter air;
  air.area = QRectF(0, 0, 1024, 768);
  air.count = 180;
  air.sizeTop = 3.0f;
  air.sizeBottom = 6.0f;
  air.flatten = 0.8f;
  ScatterPetals(img, air, 509);

  // Applied last so that tint, vignette and grain fall on every layer alike.
  GradeColours(img, Hex(0x404c58), 0.25f, Hex(0xfff2e6), 0.06f);
  Vignette(img, 0.25f);
  Grain(img, 0.025f, 510);
  return img;
}

}  // namespace orrin::painter::scenes
