// One old weeping cherry alone in a meadow of rape flowers, rolling hills
// and big spring clouds behind, afternoon sun from the left.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/atmosphere.h"
#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/tree_line.h"

namespace orrin::painter::scenes {
namespace {

// Builds one picture from back to front: sky, two ridges, a hedge, the meadow with its petals, the
// old tree, its props and the front grass. The hills hand back their crest line and the hedge
// stands on it, so the hills come first. The meadow's shade, the fallen petals, the trunk and the
// props take their positions from the same tree foot. One noise field serves both the shade and
// the flower drifts.
constexpr float kHorizon = 470;
constexpr float kTreeX = 560, kTreeFoot = 590;

}  // namespace

QImage OldTreeMeadow() {
  QImage img = NewCanvas(1024, 768);

  SkyStyle sky;
  sky.zenith = Hex(0x3f78bf);
  sky.middle = Hex(0x7eaede);
  sky.horizon = Hex(0xd8e8f0);
  sky.horizonY = kHorizon;
  sky.cloudCover = 0.5f;
  sky.cloudScale = 340;
  sky.cloudFlatness = 0.55f;
  sky.cloudSoftness = 0.2f;
  sky.cloudLight = Hex(0xffffff);
  sky.cloudShadow = Hex(0x8e9cb8);
  // The sun stands off the left edge; the negative lightX and lightAngle values and the shade cast
  // to the right all follow from it.
  sky.sun = {-100, 120};
  sky.sunGlow = 0.3f;
  sky.sunRadius = 400;
  PaintSky(img, sky, 901);

  RidgeStyle far;
  far.baseY = kHorizon - 62;
  far.amplitude = 52;
  far.scale = 260;
  far.bottomY = kHorizon + 10;
  far.top = Hex(0x7088a0);
  far.bottom = Hex(0x8098a8);
  far.textureDark = Hex(0x627a92);
  far.textureLight = Hex(0x90a4b4);
  far.textureAmount = 0.3f;
  far.textureScale = 7;
  far.haze = Hex(0xcadae6);
  far.hazeAmount = 0.45f;
  PaintRidge(img, far, 902);

  RidgeStyle hills;
  hills.baseY = kHorizon - 14;
  hills.amplitude = 30;
  hills.scale = 200;
  hills.bottomY = kHorizon + 30;
  hills.top = Hex(0x5a7a48);
  hills.bottom = Hex(0x6a8a50);
  hills.textureDark = Hex(0x3a5632);
  hills.textureLight = Hex(0x8aa468);
  hills.textureAmount = 0.45f;
  hills.textureScale = 5;
  hills.blossom = Hex(0xe8c8d0);
  hills.blossomAmount = 0.25f;
  hills.blossomScale = 16;
  hills.lightX = -0.8f;
  hills.relief = 0.3f;
  hills.haze = Hex(0xc8d8e0);
  hills.hazeAmount = 0.3f;
  const std::vector<float> crest = PaintRidge(img, hills, 903);

  TreeLineStyle hedge;
  // Looks up the crest by whole column, clamped to 0..1023 so that an x beyond the canvas still
  // finds an entry. The 14 px set the feet below the crest. The lambda holds a reference, so crest
  // must live until the hedge is painted.
  hedge.groundY = [&crest](float x) { return crest[std::clamp(static_cast<int>(x), 0, 1023)] + 14.0f; };
  hedge.minHeight = 10;
  hedge.maxHeight = 22;
  hedge.spacing = 14;
  hedge.evergreenShare = 0.5f;
  hedge.depthSpread = 20;
  hedge.clusterRadius = 3.5f;
  hedge.petalSize = 1.1f;
  hedge.haze = Hex(0xc8d8e0);
  hedge.hazeAmount = 0.3f;
  PaintTreeLine(img, hedge, 904);

  // Meadow with drifts of yellow rape flowers; the tree's pool of shade.
  const Noise dapple(905);
  MeadowStyle meadow;
  meadow.horizonY = kHorizon - 20;
  meadow.top = static_cast<int>(kHorizon) + 4;
  meadow.bottom = 768;
  meadow.far = Hex(0x8a9c6a);
  meadow.near = Hex(0x486430);
  meadow.dark = Hex(0x2c4220);
  meadow.light = Hex(0x90a458);
  meadow.mottle = 0.45f;
  meadow.haze = Hex(0xc8d8e0);
  meadow.hazeAmount = 0.4f;
  meadow.petal = Hex(0xf0d840);
  meadow.petalCover = 0.32f;
  meadow.shadow = [&](float x, float y) {
    // The shade is an ellipse centred 120 px right of the trunk and 18 px below its foot, with
    // radii 330 and 46, flat because it lies on the ground.
    const float dx = (x - kTreeX - 120) / 330.0f, dy = (y - kTreeFoot - 18) / 46.0f;
    const float r = dx * dx + dy * dy;
    const float tree = (1.0f - SmoothStep(0.55f, 1.0f, r)) * (0.8f + 0.3f * dapple.Fbm(x / 12.0f, y / 5.0f, 3));
    // Shadows of passing clouds drift over the far meadow.
    const float z = 40.0f / std::max(y - kHorizon + 8.0f, 1.0f);
    // Scaling x by z packs the pattern closer toward the horizon: z is about 3.3 at y 474 and 0.13
    // at the bottom. A cloud darkens by at most 0.55.
    const float cloud = SmoothStep(0.5f, 0.7f, dapple.Fbm(x * z / 90.0f + 11.0f, z * 3.0f, 3) * 0.5f + 0.5f) * 0.55f;
    // The stronger of the two wins; adding them would darken the tree's shade twice where a cloud
    // passes.
    return std::max(tree, cloud);
  };
  PaintMeadow(img, meadow, 906);
  // Wind-stirred rape flowers, in crisp dabs toward the front.
  PetalScatter rape;
  rape.area = QRectF(0, kHorizon + 10, 1024, 768 - kHorizon - 10);
  rape.count = 9000;
  rape.sizeTop = 0.8f;
  rape.sizeBottom = 5.0f;
  rape.flatten = 0.9f;
  rape.light = Hex(0xfff070);
  rape.shade = Hex(0xc8a020);
  rape.density = [&](float x, float y) {
    const float n = dapple.Fbm(x / 140.0f + 3, y / 40.0f, 4) * 0.5f + 0.5f;
    // No flowers where n is below 0.45, a density of 0.9 above 0.6, and 0.45 midway at 0.525,
    // which gathers them into drifts.
    return SmoothStep(0.45f, 0.6f, n) * 0.9f;
  };
  ScatterPetals(img, rape, 907);

  PetalScatter fallen;
  fallen.area = QRectF(kTreeX - 420, kTreeFoot - 40, 840, 160);
  fallen.count = 3000;
  fallen.sizeTop = 1.5f;
  fallen.sizeBottom = 3.5f;
  fallen.flatten = 0.4f;
  fallen.density = [](float x, float y) {
    const float dx = (x - kTreeX) / 400.0f, dy = (y - kTreeFoot) / 60.0f;
    // Full density near the trunk, none outside the ellipse. At 40 px straight below the foot the
    // squared distance is 0.44 and the density about 0.78.
    return 1.0f - SmoothStep(0.2f, 1.0f, dx * dx + dy * dy);
  };
  ScatterPetals(img, fallen, 908);

  TreeStyle old;
  old.height = 470;
  old.crownWidth = 760;
  old.trunkWidth = 70;
  old.trunkShare = 0.22f;
  old.depth = 7;
  old.droop = 0.9f;
  old.clusterRadius = 14;
  old.petalSize = 2.6f;
  old.fullness = 1.2f;
  old.density = 1.1f;
  old.lightAngle = -1.3f;
  old.lightStrength = 1.35f;
  old.blossom = {Hex(0x6e3a54), Hex(0xb8708e), Hex(0xe4a0b8), Hex(0xf8cada), Hex(0xfff0f4)};
  old.barkLight = Hex(0x7a6a60);
  old.barkDark = Hex(0x1c1614);
  PaintCherryTree(img, {kTreeX, kTreeFoot}, old, 909);

  // Wooden crutches propping two of the old limbs.
  {
    // The enclosing block ends this painter before the grass is painted; two painters must not be
    // active on one image.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(70, 56, 44), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kTreeX - 190, kTreeFoot + 8), QPointF(kTreeX - 175, kTreeFoot - 150));
    p.drawLine(QPointF(kTreeX + 210, kTreeFoot + 10), QPointF(kTreeX + 198, kTreeFoot - 140));
    // A thinner, paler stroke shifted 2 px left and up gives each prop a lit side toward the sun.
    p.setPen(QPen(QColor(150, 128, 100), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kTreeX - 192, kTreeFoot + 6), QPointF(kTreeX - 177, kTreeFoot - 148));
    p.drawLine(QPointF(kTreeX + 208, kTreeFoot + 8), QPointF(kTreeX + 196, kTreeFoot - 138));
  }

  PaintGrassBlades(img, QRectF(0, 640, 1024, 128), 4000, 6, 18, Hex(0x2a4418), Hex(0x98b050), 910);

  GradeColours(img, Hex(0x3a4a6a), 0.2f, Hex(0xfff4e0), 0.07f);
  Vignette(img, 0.22f);
  Grain(img, 0.025f, 911);
  return img;
}

}  // namespace orrin::painter::scenes
