// A river path at midday: a gravel walk on the left bank runs under an arch
// of blossom toward the hills; the river bends away on the right.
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

constexpr float kWidth = 1027;
constexpr float kHorizon = 392;
constexpr float kFocal = 370;  // px per world unit at depth 1
constexpr float kVanishX = 560;

// World (x across, z depth) to picture; the eye stands one unit above the ground.
QPointF Project(float x, float z) { return {kVanishX + kFocal * x / z, kHorizon + kFocal / z}; }
// The river bends gently as it goes.
float Bend(float z) { return 1.4f * std::sin(z * 0.22f + 0.6f) - 0.6f; }

QPainterPath Strip(float x0, float x1, float zNear, float zFar) {
  QPainterPath path;
  constexpr int kSteps = 60;
  for (int i = 0; i <= kSteps; ++i) {
    const float z = zNear * std::pow(zFar / zNear, static_cast<float>(i) / kSteps);
    const QPointF p = Project(x0 + Bend(z), z);
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  for (int i = kSteps; i >= 0; --i) {
    const float z = zNear * std::pow(zFar / zNear, static_cast<float>(i) / kSteps);
    path.lineTo(Project(x1 + Bend(z), z));
  }
  path.closeSubpath();
  return path;
}

}  // namespace

QImage RiverPath() {
  QImage img = NewCanvas(static_cast<int>(kWidth), 768);

  SkyStyle sky;
  sky.zenith = Hex(0x5d8fc8);
  sky.middle = Hex(0x9cc0e0);
  sky.horizon = Hex(0xe6eef0);
  sky.horizonY = kHorizon;
  sky.cloudCover = 0.5f;
  sky.cloudScale = 300;
  sky.cloudFlatness = 0.45f;
  sky.cloudSoftness = 0.25f;
  sky.cloudLight = Hex(0xffffff);
  sky.cloudShadow = Hex(0x98a6bd);
  sky.sun = {880, 60};
  sky.sunColor = Hex(0xfff4dc);
  sky.sunGlow = 0.35f;
  sky.sunRadius = 300;
  PaintSky(img, sky, 201);

  RidgeStyle far;
  far.baseY = kHorizon - 34;
  far.amplitude = 26;
  far.scale = 220;
  far.bottomY = kHorizon + 4;
  far.top = Hex(0x7d93a8);
  far.bottom = Hex(0x8ea2b0);
  far.textureDark = Hex(0x6f8799);
  far.textureLight = Hex(0x9db0bd);
  far.textureAmount = 0.3f;
  far.textureScale = 6;
  far.blossom = Hex(0xd9c4d0);
  far.blossomAmount = 0.3f;
  far.blossomScale = 18;
  far.haze = Hex(0xdbe4ea);
  far.hazeAmount = 0.4f;
  far.gradientDepth = 40;
  PaintRidge(img, far, 202);

  // Cherries lining both banks, far to near, so the near ones overlap.
  struct Planting {
    float x, z;
  };
  std::vector<Planting> trees;
  Rng rng(208);
  for (float z = 30; z > 1.6f; z /= static_cast<float>(rng.Range(1.2, 1.32))) {
    trees.push_back({-2.9f + static_cast<float>(rng.Range(-0.4, 0.2)), z});
    if (z > 2.5f) trees.push_back({4.7f + static_cast<float>(rng.Range(-0.2, 0.6)), z * static_cast<float>(rng.Range(0.9, 1.1))});
  }
  std::sort(trees.begin(), trees.end(), [](const Planting& a, const Planting& b) { return a.z > b.z; });
  // Crown shadows on the grass, thrown toward the viewer and left by the high sun.
  const Noise dapple(213);
  auto shadow = [&](float x, float y) {
    float sh = 0;
    for (const auto& t : trees) {
      const QPointF c = Project(t.x + Bend(t.z) - 0.9f, t.z * 0.93f);
      const float k = kFocal / t.z;
      const float dx = (x - static_cast<float>(c.x())) / (k * 1.9f), dy = (y - static_cast<float>(c.y())) / (k * 0.22f);
      sh = std::max(sh, 1.0f - SmoothStep(0.6f, 1.0f, dx * dx + dy * dy));
    }
    return sh * (0.75f + 0.35f * dapple.Fbm(x / 14.0f, y / 6.0f, 3));
  };
  MeadowStyle meadow;
  meadow.shadow = shadow;
  meadow.horizonY = kHorizon;
  meadow.top = static_cast<int>(kHorizon) - 6;
  meadow.bottom = 768;
  meadow.far = Hex(0x8e9c7c);
  meadow.near = Hex(0x4e6232);
  meadow.dark = Hex(0x2c3e20);
  meadow.light = Hex(0x8c9a58);
  meadow.mottle = 0.6f;
  meadow.haze = Hex(0xd4dee2);
  meadow.hazeAmount = 0.5f;
  meadow.petalCover = 0.12f;
  PaintMeadow(img, meadow, 203);

  struct Planted {
    QPointF base;
    TreeStyle style;
    uint64_t seed;
    bool leftBank;
  };
  std::vector<Planted> planted;
  for (const auto& t : trees) {
    const QPointF base = Project(t.x + Bend(t.z), t.z);
    const float k = kFocal / t.z;  // px per world unit here
    TreeStyle s;
    s.height = k * static_cast<float>(rng.Range(2.6, 3.2));
    s.crownWidth = s.height * static_cast<float>(rng.Range(1.2, 1.5));
    s.trunkWidth = std::max(1.5f, k * 0.14f);
    s.lean = (t.x < 0 ? 0.08f : -0.06f) + static_cast<float>(rng.Bell()) * 0.05f;
    s.trunkShare = t.x < 0 ? 0.3f : 0.2f;
    s.depth = k > 150 ? 7 : (k > 40 ? 6 : 5);
    s.clusterRadius = std::max(4.0f, k * 0.16f);
    s.fullness = 1.3f;
    s.petalSize = std::clamp(k * 0.012f, 1.1f, 3.6f);
    s.lightAngle = 0.8f;
    s.blossom = {Hex(0x9a5d78), Hex(0xd394ad), Hex(0xf0bfd0), Hex(0xfbe0e8), Hex(0xfffafc)};
    s.haze = Hex(0xdfe7ec);
    s.hazeAmount = Clamp01((t.z - 2.0f) / 40.0f) * 0.6f;
    s.barkLight = Hex(0x6c5e58);
    s.barkDark = Hex(0x251d1b);
    planted.push_back({base, s, rng.Next(), t.x < 0});
  }


  // Far trees along both banks, where the eye ends up.
  TreeLineStyle line;
  line.groundY = [](float x) { return kHorizon + 3.0f + 2.0f * std::sin(x / 50.0f); };
  line.minHeight = 12;
  line.maxHeight = 30;
  line.spacing = 11;
  line.clusterRadius = 4.0f;
  line.petalSize = 1.1f;
  line.haze = Hex(0xd8e2e8);
  line.hazeAmount = 0.35f;
  line.lightAngle = 0.9f;
  PaintTreeLine(img, line, 204);

  // Trees on the far bank go in before the river so that it can mirror them.
  for (const auto& p : planted)
    if (!p.leftBank) PaintCherryTree(img, p.base, p.style, p.seed);

  // The river, mirroring the far bank and the sky.
  const QImage riverMask = MaskOf(Strip(0.3f, 3.9f, 0.55f, 60.0f), img.size());
  WaterStyle water;
  water.top = static_cast<int>(kHorizon);
  water.mirrorY = kHorizon;
  water.tint = Hex(0x3d5a66);
  water.tintFar = 0.18f;
  water.tintNear = 0.5f;
  // Each column mirrors about the far bank's edge where it crosses it.
  std::vector<float> bankAt(static_cast<std::size_t>(kWidth), kHorizon);
  for (float z = 0.5f; z < 80.0f; z *= 1.01f) {
    const QPointF e = Project(3.9f + Bend(z), z);
    const int xi = static_cast<int>(e.x());
    if (xi >= 0 && xi < static_cast<int>(kWidth)) bankAt[static_cast<std::size_t>(xi)] = static_cast<float>(e.y());
  }
  for (std::size_t i = 1; i < bankAt.size(); ++i)
    if (bankAt[i] == kHorizon && bankAt[i - 1] > kHorizon) bankAt[i] = bankAt[i - 1];
  water.mirrorAt = [&bankAt](float x) { return bankAt[std::clamp(static_cast<std::size_t>(std::max(x, 0.0f)), std::size_t{0}, bankAt.size() - 1)]; };
  water.rippleAmp = 6;
  water.rippleScale = 50;
  water.flow = 0.6f;
  water.streaks = 0.2f;
  water.streakColor = Hex(0xe8f0f6);
  PaintWaterWithin(img, riverMask, water, 205);

  // Stony margins where the banks meet the water.
  const Noise stones(206);
  ShadeWithin(img, MaskOf(Strip(0.1f, 0.45f, 0.55f, 60.0f) + Strip(3.8f, 4.1f, 0.55f, 60.0f), img.size()),
              [&](int x, int y, Rgb& c) {
                const float n = stones.Fbm(x / 3.0f, y / 2.0f, 3) * 0.5f + 0.5f;
                c = Mix(c, Mix(Hex(0x5a5348), Hex(0xb4aa98), n), 0.75f);
              });

  // The gravel walk.
  const Noise gravel(207);
  ShadeWithin(img, MaskOf(Strip(-1.9f, -0.75f, 0.55f, 60.0f), img.size()), [&](int x, int y, Rgb& c) {
    const float near = Clamp01((y - kHorizon) / (768 - kHorizon));
    const float n = gravel.Fbm(x / (1.5f + 4.0f * near), y / (1.0f + 2.5f * near), 4) * 0.5f + 0.5f;
    Rgb g = Mix(Hex(0x9a8a74), Hex(0xd8cbb2), n);
    g = Mix(g, Hex(0xd6dde0), 0.45f * (1.0f - SmoothStep(0.0f, 0.3f, near)));
    // Worn edges: grass creeps in where the gravel thins.
    const float edge = gravel.Fbm(x / 9.0f + 20.0f, y / 5.0f, 3) * 0.5f + 0.5f;
    c = Mix(c, g, 0.55f + 0.4f * SmoothStep(0.25f, 0.6f, edge));
  });

  // The cherries on the left bank, in front of everything else.
  for (const auto& p : planted)
    if (p.leftBank) PaintCherryTree(img, p.base, p.style, p.seed);

  PetalScatter path;
  path.area = QRectF(0, kHorizon + 20, kWidth, 768 - kHorizon - 20);
  path.count = 5000;
  path.sizeTop = 1.0f;
  path.sizeBottom = 5.5f;
  path.flatten = 0.45f;
  path.density = [](float x, float y) {
    const float z = kFocal / std::max(y - kHorizon, 1.0f);
    const float wx = (x - kVanishX) * z / kFocal - Bend(z);
    return wx < -0.6f ? 0.9f : (wx < 0.2f ? 0.5f : (wx < 3.9f ? 0.3f : 0.2f));
  };
  ScatterPetals(img, path, 209);
  PaintGrassBlades(img, QRectF(0, kHorizon + 40, kWidth, 768 - kHorizon - 40), 16000, 1.5f, 17, Hex(0x2c3e20), Hex(0x8c9a58), 210,
                   [](float x, float y) {
                     const float z = kFocal / std::max(y - kHorizon, 1.0f);
                     const float wx = (x - kVanishX) * z / kFocal - Bend(z);
                     // Thick on the verges, spilling a little over the gravel's edges.
                     const bool grass = wx < -1.8f || (wx > -0.85f && wx < 0.15f) || wx > 4.1f;
                     const float near = (y - kHorizon) / (768 - kHorizon);
                     return (grass ? 0.9f : 0.0f) * near;
                   });

  GradeColours(img, Hex(0x4a5a70), 0.2f, Hex(0xfff6e6), 0.06f);
  Vignette(img, 0.2f);
  Grain(img, 0.025f, 212);
  return img;
}

}  // namespace orrin::painter::scenes
