// An avenue of old cherries in the early morning: the crowns meet overhead,
// the sun stands low at the avenue's far end and throws long shadows across
// a path white with fallen petals.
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

namespace orrin::painter::scenes {
namespace {

// Builds a 1024 by 768 picture from back to front: sky, far ridge, verge, path, trees, fallen
// petals, drifting petals, then light and colour over the whole image. Path and trees are placed
// in ground units and brought to the screen by Project, while groundShadow runs the same formula
// backwards, from pixel to ground. The horizon, focal length and vanishing point are therefore
// shared by both directions, and a change to the formula in one place must be made in the other.
// Random layers take fixed seeds, so the picture is repeatable.
constexpr float kHorizon = 410;
constexpr float kFocal = 330;
constexpr float kVanishX = 500;

// Perspective for a ground point x to the side and z ahead, seen from 1.1 units up. z must be
// above zero. For example x = -1.35, z = 1.1 lands at (95, 740), while z = 200 lies less than 2 px
// under the horizon.
QPointF Project(float x, float z) { return {kVanishX + kFocal * x / z, kHorizon + kFocal * 1.1f / z}; }

// Four corners are enough because perspective keeps straight edges straight.
QPainterPath Strip(float x0, float x1, float zNear, float zFar) {
  QPainterPath path;
  path.moveTo(Project(x0, zNear));
  path.lineTo(Project(x0, zFar));
  path.lineTo(Project(x1, zFar));
  path.lineTo(Project(x1, zNear));
  path.closeSubpath();
  return path;
}

}  // namespace

QImage CherryAvenue() {
  QImage img = NewCanvas(1024, 768);
  const QPointF sun(kVanishX + 40, kHorizon - 60);

  SkyStyle sky;
  sky.zenith = Hex(0x8fb0d0);
  sky.middle = Hex(0xcad8e0);
  sky.horizon = Hex(0xf6ecd8);
  sky.horizonY = kHorizon;
  sky.cloudCover = 0.3f;
  sky.cloudScale = 260;
  sky.cloudLight = Hex(0xfff8ec);
  sky.cloudShadow = Hex(0xb8bccb);
  sky.sun = sun;
  sky.sunColor = Hex(0xfff0d0);
  sky.sunGlow = 0.8f;
  sky.sunRadius = 200;
  PaintSky(img, sky, 401);

  RidgeStyle far;
  far.baseY = kHorizon - 12;
  far.amplitude = 10;
  far.scale = 120;
  far.bottomY = kHorizon + 6;
  far.top = Hex(0xb8b8b8);
  far.bottom = Hex(0xc8c4bc);
  far.textureDark = Hex(0xa8a8a8);
  far.textureLight = Hex(0xd0ccc4);
  far.textureAmount = 0.3f;
  far.haze = Hex(0xf0eadc);
  far.hazeAmount = 0.5f;
  PaintRidge(img, far, 402);

  const Noise shade(403);
  auto groundShadow = [&](float x, float y) {
    // Long shadows of the trunks and crowns lie across the path toward us.
    const float z = kFocal * 1.1f / std::max(y - kHorizon, 0.5f);
    // Inverse of Project: z came from the row, x follows from it. The 0.5 floor above caps z at
    // 726 and avoids dividing by zero at or above the horizon.
    const float gx = (x - kVanishX) * z / kFocal;
    // The noise changes slowly across the path and quickly with depth, which stretches it into
    // bands lying across the view.
    const float bands = shade.Fbm(gx * 0.12f, z * 2.2f, 4) * 0.5f + 0.5f;
    return SmoothStep(0.42f, 0.58f, bands) * 0.9f + 0.1f;
  };

  MeadowStyle verge;
  verge.horizonY = kHorizon;
  // Starts at row 408, above the far ridge's lower edge at 416, so no gap opens between them.
  verge.top = static_cast<int>(kHorizon) - 2;
  verge.bottom = 768;
  verge.far = Hex(0x9aa488);
  verge.near = Hex(0x56703a);
  verge.dark = Hex(0x34482a);
  verge.light = Hex(0x9db060);
  verge.mottle = 0.45f;
  verge.haze = Hex(0xf2ead8);
  verge.hazeAmount = 0.6f;
  verge.petalCover = 0.35f;
  // The path below uses the same function, so shadows carry on unbroken over its edge.
  verge.shadow = groundShadow;
  PaintMeadow(img, verge, 404);

  const Noise sand(405);
  // The near end at z = 0.3 projects to y = 1620, far below the canvas, so the path runs off the
  // bottom edge.
  ShadeWithin(img, MaskOf(Strip(-1.35f, 1.35f, 0.3f, 200.0f), img.size()), [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float near = Clamp01((y - kHorizon) / (768 - kHorizon));
    // Grain grows from 1.5 by 1 px at the horizon to 6.5 by 4 px at the bottom, which gives the
    // surface its depth.
    const float n = sand.Fbm(x / (1.5f + 5.0f * near), y / (1.0f + 3.0f * near), 4) * 0.5f + 0.5f;
    // The offset of 9 keeps the petals from following the sand pattern, and adding 0.6 instead of
    // 0.5 tips the balance toward more petals.
    const float petals = SmoothStep(0.45f, 0.75f, sand.Fbm(x / (6.0f + 30.0f * near) + 9.0f, y / (3.0f + 12.0f * near), 4) * 0.5f + 0.6f);
    Rgb g = Mix(Hex(0xb0a088), Hex(0xe6dcc8), n);
    g = Mix(g, Hex(0xf8e4ea), petals * 0.8f);
    g = g * (1.0f - 0.42f * groundShadow(x, y));
    g = Mix(g, Hex(0xf4ecdc), 0.65f * (1.0f - SmoothStep(0.0f, 0.25f, near)));
    c = g;
  });

  struct Planting {
    float x, z;
  };
  std::vector<Planting> trees;
  Rng rng(406);
  // Dividing by a constant ratio packs the trees closer in ground units as they near the viewer:
  // 40, 32.8, 26.9 and so on.
  for (float z = 40; z > 1.1f; z /= 1.22f) {
    trees.push_back({-2.3f + static_cast<float>(rng.Range(-0.15, 0.15)), z});
    trees.push_back({2.3f + static_cast<float>(rng.Range(-0.15, 0.15)), z * 0.92f});
  }
  // Far trees must be painted first so that near ones cover them. The sizes and seeds below are
  // drawn in this order too.
  std::sort(trees.begin(), trees.end(), [](const Planting& a, const Planting& b) { return a.z > b.z; });
  for (const auto& t : trees) {
    const QPointF base = Project(t.x, t.z);
    // Pixels per ground unit at this depth: about 8 at z = 40, 165 at z = 2. Sizes below are
    // ground units times k, with floors that keep distant trees visible.
    const float k = kFocal / t.z;
    TreeStyle s;
    s.height = k * static_cast<float>(rng.Range(3.3, 3.8));
    s.crownWidth = k * static_cast<float>(rng.Range(4.2, 5.0));
    s.trunkWidth = std::max(1.5f, k * 0.2f);
    s.lean = (t.x < 0 ? 0.12f : -0.12f);
    // The thresholds correspond to z below 2.75 and below 11, so fine branching is spent on near
    // trees.
    s.depth = k > 120 ? 7 : (k > 30 ? 6 : 5);
    s.clusterRadius = std::max(3.5f, k * 0.2f);
    s.petalSize = std::clamp(k * 0.016f, 1.0f, 3.0f);
    s.fullness = 1.4f;
    s.lightAngle = t.x < 0 ? 1.2f : -1.2f;
    s.lightStrength = 1.25f;
    s.trunkShare = 0.42f;
    s.blossom = {Hex(0x6a4658), Hex(0xb08096), Hex(0xe2b6c6), Hex(0xf8e0e8), Hex(0xfffcf8)};
    s.haze = Hex(0xf2ece0);
    // No haze up to z = 1.5, rising to its limit of 0.8 at z = 27.5.
    s.hazeAmount = Clamp01((t.z - 1.5f) / 26.0f) * 0.8f;
    s.barkLight = Hex(0x6a5a54);
    s.barkDark = Hex(0x1e1717);
    PaintCherryTree(img, base, s, rng.Next());
  }

  PetalScatter fallen;
  fallen.area = QRectF(0, kHorizon + 30, 1024, 768 - kHorizon - 30);
  fallen.count = 7000;
  fallen.sizeTop = 1.0f;
  fallen.sizeBottom = 6.0f;
  fallen.flatten = 0.4f;
  ScatterPetals(img, fallen, 407);

  // Petals drifting in the air, a few close and large.
  PetalScatter air;
  // Covers the sky as well and comes after the trees, so these petals float in front of them.
  air.area = QRectF(0, 0, 1024, 768);
  air.count = 260;
  air.sizeTop = 3.0f;
  air.sizeBottom = 7.0f;
  air.flatten = 0.8f;
  air.alpha = 0.85f;
  ScatterPetals(img, air, 408);

  // Comes after the trees so the sunlight spills over their crowns.
  AddGlow(img, sun, 110, Hex(0xfff2d8), 0.35f);
  AddLightRays(img, sun, Hex(0xfff0d8), 0.14f, 409);
  GradeColours(img, Hex(0x5a5a78), 0.2f, Hex(0xfff4e4), 0.1f);
  Vignette(img, 0.28f);
  // Grain goes last so that grading and vignette do not alter it.
  Grain(img, 0.025f, 410);
  return img;
}

}  // namespace orrin::painter::scenes
