// A waterfall dropping from a cliff into a green pool below snow-streaked
// peaks; cherries cling to the ledges. Clear morning light from the right.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/atmosphere.h"
#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/conifer.h"
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/rock.h"
#include "tools/painter/scenes/rough_shape.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/water.h"

namespace orrin::painter::scenes {
namespace {

// Paints one 1024 by 768 picture from back to front: sky, far ridges, cliff, fall, side walls,
// pool, then the ledge trees and boulders. Each step draws over the same image, so the order of
// the calls decides what hides what, and the pool has to follow whatever it is to reflect. The
// fall's top, foot and centre line are shared by the layers that must line up with it. The fixed
// seeds differ from call to call, so one layer can be reseeded alone.
constexpr float kFallTop = 190, kPool = 590;
constexpr float kFallX = 500;

// Half width grows from 22 px at the lip to 48 at the pool, with 35 halfway down at y 390. The
// outline and the shading both call it, so the shading's edge falls exactly on the outline.
float FallHalfWidth(float y) { return 22.0f + 26.0f * SmoothStep(kFallTop, kPool, y); }

}  // namespace

QImage MountainFalls() {
  QImage img = NewCanvas(1024, 768);

  SkyStyle sky;
  sky.zenith = Hex(0x4f7fb8);
  sky.middle = Hex(0x8fb4d8);
  sky.horizon = Hex(0xdce8f0);
  sky.horizonY = 360;
  sky.cloudCover = 0.3f;
  sky.cloudScale = 240;
  sky.cloudLight = Hex(0xffffff);
  sky.cloudShadow = Hex(0xa0aec4);
  // The sun sits at the upper right, and the positive lightX and lightAngle values further down
  // agree with it. Move it to the other side and those signs have to flip too.
  sky.sun = {980, 60};
  sky.sunGlow = 0.35f;
  PaintSky(img, sky, 601);

  // Snowy peaks far off.
  RidgeStyle peaks;
  peaks.baseY = 225;
  peaks.amplitude = 110;
  peaks.scale = 330;
  peaks.octaves = 4;
  peaks.sharpness = 0.75f;
  peaks.bottomY = 420;
  peaks.top = Hex(0xe4eaf2);
  peaks.bottom = Hex(0x7888a4);
  peaks.gradientDepth = 45;
  peaks.textureDark = Hex(0x6a7a96);
  peaks.textureLight = Hex(0xdfe6f0);
  peaks.textureAmount = 0.2f;
  peaks.textureScale = 6;
  peaks.textureStretch = 3.5f;
  peaks.relief = 0.5f;
  peaks.lightX = 0.7f;
  peaks.haze = Hex(0xc8d6e6);
  peaks.hazeAmount = 0.35f;
  PaintRidge(img, peaks, 602);

  RidgeStyle woods;
  woods.baseY = 300;
  woods.amplitude = 40;
  woods.scale = 170;
  woods.bottomY = 620;
  woods.top = Hex(0x4a6a5a);
  woods.bottom = Hex(0x2e4a3a);
  woods.gradientDepth = 200;
  woods.textureDark = Hex(0x1e3426);
  woods.textureLight = Hex(0x6a8a64);
  woods.textureAmount = 0.5f;
  woods.textureScale = 4;
  woods.blossom = Hex(0xe6c0cc);
  woods.blossomAmount = 0.3f;
  woods.blossomScale = 22;
  woods.haze = Hex(0xb8cadc);
  woods.hazeAmount = 0.4f;
  woods.valleyMist = 0.2f;
  PaintRidge(img, woods, 603);

  // The cliff the water falls from, and the rock walls either side.
  const QPainterPath backCliff =
      RoughShape({{300, 215}, {380, 196}, {kFallX - 40, kFallTop - 2}, {kFallX + 50, kFallTop - 6}, {610, 178}, {720, 238}, {760, 640}, {260, 640}}, 14, 604);
  RockStyle rock;
  rock.dark = Hex(0x2a2a2c);
  rock.light = Hex(0x8c8a86);
  rock.moss = Hex(0x4a6a3a);
  rock.mossAmount = 0.45f;
  rock.scale = 50;
  rock.stretch = 1.6f;
  rock.lightX = 0.7f;
  rock.haze = Hex(0xa8b8c8);
  rock.hazeAmount = 0.25f;
  rock.shadeDepth = 380;
  PaintRock(img, MaskOf(backCliff, img.size()), rock, 605);

  // Low pines and scrub along the brow of the cliff.
  {
    Rng scrub(619);
    ConiferStyle bush;
    bush.dark = Hex(0x1a2a22);
    bush.mid = Hex(0x34503e);
    bush.light = Hex(0x6a8866);
    bush.lightX = 0.7f;
    bush.haze = Hex(0xa8b8c8);
    bush.hazeAmount = 0.3f;
    for (float x = 300; x < 720; x += static_cast<float>(scrub.Range(8, 22))) {
      if (std::fabs(x - kFallX) < 40) continue;
      bush.height = static_cast<float>(scrub.Range(14, 40));
      bush.width = bush.height * 0.5f;
      // Follows the brow with two straight slopes: 215 at x 300 rising to about 191 at x 460, then
      // beyond the fall from about 184 at x 540 down to 238 at x 720. The extra 6 px below plant
      // the foot in the rock.
      const float y = x < kFallX ? 215 - (x - 300) * 0.15f : 190 + (x - 560) * 0.3f;
      PaintConifer(img, {x, y + 6}, bush, scrub.Next());
    }
  }

  // The fall: streaming white over a darker core, wider as it drops.
  const Noise stream(606);
  QPainterPath fall;
  for (int i = 0; i <= 40; ++i) {
    const float y = kFallTop + (kPool - kFallTop) * i / 40.0f;
    const QPointF p(kFallX - FallHalfWidth(y), y);
    if (i == 0) fall.moveTo(p);
    else fall.lineTo(p);
  }
  for (int i = 40; i >= 0; --i) {
    const float y = kFallTop + (kPool - kFallTop) * i / 40.0f;
    fall.lineTo(kFallX + FallHalfWidth(y), y);
  }
  fall.closeSubpath();
  ShadeWithin(img, MaskOf(fall, img.size()), [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float across = (x - kFallX) / FallHalfWidth(y);
    // Dividing x by 2.5 and y by 70 stretches the noise 28 times longer down than across, which
    // reads as falling water. The half and half move it from about -1..1 to 0..1.
    const float streaks = stream.Fbm(x / 2.5f, y / 70.0f, 4) * 0.5f + 0.5f;
    const float foam = stream.Fbm(x / 6.0f + 20, y / 16.0f, 4) * 0.5f + 0.5f;
    Rgb w = Mix(Hex(0x8a9aa8), Hex(0xf4f8fa), Clamp01(streaks * 1.2f + foam * 0.3f - 0.1f));
    // Thin at the edges, where rock shows through the veil.
    const float veil = 1.0f - SmoothStep(0.6f, 1.0f, std::fabs(across)) * (0.6f + 0.4f * streaks);
    w = w * (0.92f + 0.1f * -across);
    c = Mix(c, w, Clamp01(veil * (0.7f + 0.3f * foam)));
  });

  // Side walls, nearer and darker.
  const QPainterPath left = RoughShape({{-10, 110}, {120, 150}, {250, 250}, {340, 420}, {380, 620}, {-10, 640}}, 22, 607);
  const QPainterPath right = RoughShape({{1034, 200}, {900, 230}, {760, 330}, {690, 460}, {650, 640}, {1034, 640}}, 22, 608);
  // Copies the cliff's style, so moss, stretch and haze colour carry over. The copy is changed
  // again between the two walls, and the boulders later start from its final state, including
  // lightX 0.9.
  RockStyle near = rock;
  near.dark = Hex(0x1c1c1e);
  near.light = Hex(0x7a766e);
  near.hazeAmount = 0.08f;
  near.scale = 70;
  PaintRock(img, MaskOf(left, img.size()), near, 609);
  near.lightX = 0.9f;
  near.light = Hex(0x9a9488);
  PaintRock(img, MaskOf(right, img.size()), near, 610);

  // Shrubs and ferns clinging to ledges all over the side walls.
  {
    Rng shrubs(620);
    const QImage sideMask = MaskOf(left + right + backCliff, img.size());
    for (int i = 0; i < 140; ++i) {
      const float x = static_cast<float>(shrubs.Range(0, 1023)), y = static_cast<float>(shrubs.Range(150, 560));
      // Keeps points with a mask value of at least 250, well inside the rock, and at least 75 px
      // from the centre line, where the fall reaches 48 px at most. The test comes before the
      // other draws, so 140 counts tries, not shrubs. Indexing the row by x relies on one byte per
      // pixel.
      if (sideMask.constScanLine(static_cast<int>(y))[static_cast<int>(x)] < 250 || std::fabs(x - kFallX) < 75) continue;
      TreeStyle bush;
      bush.height = static_cast<float>(shrubs.Range(18, 46)) * (0.6f + y / 900.0f);
      bush.crownWidth = bush.height * 1.8f;
      bush.trunkWidth = 2;
      bush.trunkShare = 0.05f;
      bush.depth = 4;
      bush.clusterRadius = bush.height * 0.22f;
      bush.petalSize = 1.8f;
      bush.lightAngle = 1.0f;
      // Five greens from dark to light in place of blossom colours make the cherry painter draw
      // shrubs.
      bush.blossom = {Hex(0x142216), Hex(0x22381f), Hex(0x3c5a30), Hex(0x5e7c44), Hex(0x8aa060)};
      bush.haze = Hex(0xa8b8c8);
      bush.hazeAmount = 0.1f;
      PaintCherryTree(img, {x, y}, bush, shrubs.Next());
    }
  }

  // Pool with the fall's reflection and spray.
  WaterStyle pool;
  pool.top = static_cast<int>(kPool);
  pool.bottom = 768;
  pool.mirrorY = kPool;
  pool.tint = Hex(0x2e5a52);
  pool.tintFar = 0.3f;
  pool.tintNear = 0.55f;
  pool.rippleAmp = 7;
  pool.rippleScale = 30;
  pool.streaks = 0.25f;
  pool.streakColor = Hex(0xdfeeee);
  PaintWater(img, pool, 611);
  // White water where the fall strikes the pool, spreading in rings of foam.
  const Noise foam(621);
  ShadeRows(img, static_cast<int>(kPool) - 4, static_cast<int>(kPool) + 60, [&](int xi, int yi, Rgb& c) {
    // Scales an ellipse centred at x 500, y 594, with radii 120 and 20, to a unit circle; r is the
    // squared distance, and pixels beyond 1 stay untouched.
    const float dx = (static_cast<float>(xi) - kFallX) / 120.0f, dy = (static_cast<float>(yi) - kPool - 4.0f) / 20.0f;
    const float r = dx * dx + dy * dy;
    if (r > 1.0f) return;
    const float n = foam.Fbm(static_cast<float>(xi) / 7.0f, static_cast<float>(yi) / 3.0f, 4) * 0.5f + 0.5f;
    // Foam fades outward and also needs stronger noise there. At r 0.5 with n 0.5 the factors are
    // about 0.58 and 0.62, so f is 0.36 and the colour moves about a quarter of the way to white.
    const float f = (1.0f - SmoothStep(0.1f, 1.0f, r)) * SmoothStep(0.45f, 0.75f, n + (1.0f - r) * 0.25f);
    c = Mix(c, Hex(0xeef4f4), f * 0.7f);
  });
  AddMist(img, kPool - 10, 60, Hex(0xf0f4f6), 0.55f, 50, 612);
  AddGlow(img, {kFallX, kPool - 5}, 40, Hex(0xffffff), 0.35f);

  // Evergreens and cherries on the ledges.
  Rng rng(613);
  ConiferStyle pine;
  pine.dark = Hex(0x0e1810);
  pine.mid = Hex(0x20362a);
  pine.light = Hex(0x4e6c4a);
  pine.lightX = 0.7f;
  // These pines draw from the generator that also seeds the cherries below, so changing their
  // number changes the cherries' shapes.
  for (int i = 0; i < 6; ++i) {
    pine.height = static_cast<float>(rng.Range(90, 160));
    pine.width = pine.height * 0.35f;
    PaintConifer(img, {static_cast<float>(rng.Range(0, 200)), static_cast<float>(rng.Range(150, 260))}, pine, rng.Next());
  }
  const struct {
    float x, y, h;
  } cherries[] = {{860, 240, 200}, {740, 350, 160}, {960, 300, 240}, {200, 200, 220}, {330, 410, 150}, {90, 330, 260}};
  for (const auto& c : cherries) {
    TreeStyle t;
    t.height = c.h;
    t.crownWidth = c.h * 1.4f;
    t.trunkWidth = c.h * 0.06f;
    t.depth = 7;
    t.clusterRadius = c.h * 0.09f;
    t.petalSize = 2.0f;
    t.fullness = 2.0f;
    t.density = 1.2f;
    t.lean = (c.x < kFallX ? 0.25f : -0.25f);
    t.lightAngle = 1.0f;
    t.blossom = {Hex(0x96587a), Hex(0xd590ae), Hex(0xf2bcd0), Hex(0xfde0ea), Hex(0xfffaf8)};
    PaintCherryTree(img, {c.x, c.y}, t, rng.Next());
  }

  // Boulders in the foreground, petals on the pool.
  PetalScatter floating;
  floating.area = QRectF(0, kPool + 10, 1024, 768 - kPool - 10);
  floating.count = 1500;
  floating.sizeTop = 2.0f;
  floating.sizeBottom = 6.0f;
  floating.flatten = 0.35f;
  ScatterPetals(img, floating, 614);
  const QPainterPath boulders = RoughShape({{-10, 700}, {90, 672}, {210, 690}, {300, 740}, {320, 780}, {-10, 780}}, 10, 615) +
                                RoughShape({{700, 780}, {760, 710}, {880, 690}, {1034, 700}, {1034, 780}}, 10, 616);
  RockStyle stone = near;
  stone.scale = 40;
  stone.stretch = 0.6f;
  stone.mossAmount = 0.6f;
  stone.topLight = 0.35f;
  stone.dark = Hex(0x141414);
  stone.light = Hex(0x6a665e);
  stone.depthShade = 0.55f;
  stone.shadeDepth = 60;
  PaintRock(img, MaskOf(boulders, img.size()), stone, 617);

  // These passes work on the finished picture; anything painted after them would miss the tint,
  // the vignette and the grain.
  GradeColours(img, Hex(0x3c4c66), 0.22f, Hex(0xfff4e8), 0.06f);
  Vignette(img, 0.25f);
  Grain(img, 0.025f, 618);
  return img;
}

}  // namespace orrin::painter::scenes
