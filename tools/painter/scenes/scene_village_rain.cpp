// A village lane in soft spring rain: old timber houses with deep eaves
// line a wet stone path that fades into mist; cherries lean out between the
// houses, and a lit window or two glows warm.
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
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"

namespace orrin::painter::scenes {
namespace {

constexpr float kHorizon = 380;
constexpr float kFocal = 420;
constexpr float kVanishX = 540;
constexpr float kEye = 1.3f;  // eye height, world units
const Rgb kMist = Hex(0xc4cac8);

QPointF Project(float x, float y, float z) { return {kVanishX + kFocal * x / z, kHorizon + kFocal * (kEye - y) / z}; }
float MistAt(float z) { return Clamp01(1.0f - std::exp(-(z - 1.5f) / 14.0f)) * 0.92f; }

struct House {
  float side;    // -1 left of the lane, 1 right
  float z0, z1;  // near and far end of the facade
  float height;  // eaves height
  uint64_t seed;
};

void PaintHouse(QImage& img, const House& h, QPainterPath& walls) {
  Rng rng(h.seed);
  const float x = h.side * 2.3f;      // facade plane
  const float eave = h.side * 1.7f;   // eave edge, over the lane
  const float mist = MistAt((h.z0 + h.z1) * 0.5f);
  auto hazed = [&](Rgb c) { return Mix(c, kMist, mist); };
  auto quad = [&](float xa, float ya, float xb, float yb, float za, float zb) {
    QPolygonF q;
    q << Project(xa, ya, za) << Project(xa, ya, zb) << Project(xb, yb, zb) << Project(xb, yb, za);
    return q;
  };
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);

  // Facade: dark boarding below, pale plaster above, a timber band between.
  const float band = h.height * 0.55f;
  QPolygonF lower, upper;
  lower << Project(x, 0, h.z0) << Project(x, 0, h.z1) << Project(x, band, h.z1) << Project(x, band, h.z0);
  upper << Project(x, band, h.z0) << Project(x, band, h.z1) << Project(x, h.height, h.z1) << Project(x, h.height, h.z0);
  p.setBrush(ToQColor(hazed(Hex(0x3a2c24))));
  p.drawPolygon(lower);
  p.setBrush(ToQColor(hazed(Hex(0xd4d0c4))));
  p.drawPolygon(upper);
  walls.addPolygon(lower);
  walls.addPolygon(upper);
  // The gable end toward us, in shade.
  QPolygonF end;
  end << Project(x, 0, h.z0) << Project(h.side * 7.0f, 0, h.z0) << Project(h.side * 7.0f, h.height, h.z0)
      << Project(x, h.height, h.z0);
  p.setBrush(ToQColor(hazed(Hex(0x8e8a80))));
  p.drawPolygon(end);
  QPolygonF endBoards;
  endBoards << Project(x, 0, h.z0) << Project(h.side * 7.0f, 0, h.z0) << Project(h.side * 7.0f, band, h.z0)
            << Project(x, band, h.z0);
  p.setBrush(ToQColor(hazed(Hex(0x2a201a))));
  p.drawPolygon(endBoards);
  walls.addPolygon(end);
  // Boards and posts: vertical lines at steps along the facade.
  const int boards = static_cast<int>((h.z1 - h.z0) * 9);
  for (int i = 0; i <= boards; ++i) {
    const float z = h.z0 + (h.z1 - h.z0) * i / boards;
    p.setPen(QPen(ToQColor(hazed(Hex(0x1e1612)), 0.7f), std::max(0.5f, 1.2f * kFocal / z / 200)));
    p.drawLine(Project(x, 0, z), Project(x, band, z));
  }
  const int posts = std::max(2, static_cast<int>((h.z1 - h.z0) / 1.3f));
  for (int i = 0; i <= posts; ++i) {
    const float z = h.z0 + (h.z1 - h.z0) * i / posts;
    p.setPen(QPen(ToQColor(hazed(Hex(0x2a1e18))), std::max(1.0f, 10.0f / z)));
    p.drawLine(Project(x, 0, z), Project(x, h.height, z));
  }
  p.setPen(QPen(ToQColor(hazed(Hex(0x2a1e18))), std::max(1.0f, 12.0f / h.z0)));
  p.drawLine(Project(x, band, h.z0), Project(x, band, h.z1));
  p.setPen(Qt::NoPen);
  // Windows: latticed openings, now and then lit from inside.
  for (int i = 0; i < posts; ++i) {
    if (!rng.Chance(0.6)) continue;
    const float za = h.z0 + (h.z1 - h.z0) * (i + 0.2f) / posts, zb = h.z0 + (h.z1 - h.z0) * (i + 0.8f) / posts;
    const bool lit = rng.Chance(0.3);
    const float y0 = band + 0.15f, y1 = h.height - 0.2f;
    QPolygonF win;
    win << Project(x, y0, za) << Project(x, y0, zb) << Project(x, y1, zb) << Project(x, y1, za);
    p.setBrush(ToQColor(hazed(lit ? Hex(0xf0b060) : Hex(0x4a4440))));
    p.drawPolygon(win);
    p.setPen(QPen(ToQColor(hazed(Hex(0x2a1e18))), std::max(0.6f, 5.0f / za)));
    for (int k = 1; k < 5; ++k) {
      const float z = za + (zb - za) * k / 5;
      p.drawLine(Project(x, y0, z), Project(x, y1, z));
    }
    for (int k = 1; k < 3; ++k) {
      const float y = y0 + (y1 - y0) * k / 3;
      p.drawLine(Project(x, y, za), Project(x, y, zb));
    }
    p.setPen(Qt::NoPen);
  }
  // Eaves: dark underside, then the tiled edge, dripping.
  p.setBrush(ToQColor(hazed(Hex(0x1c1816))));
  p.drawPolygon(quad(x, h.height, eave, h.height + 0.25f, h.z0 - 0.3f, h.z1 + 0.3f));
  const float edge = 0.18f;
  QPolygonF tiles = quad(eave, h.height + 0.25f, eave, h.height + 0.25f + edge, h.z0 - 0.3f, h.z1 + 0.3f);
  QLinearGradient g(Project(eave, h.height + 0.25f + edge, h.z0), Project(eave, h.height + 0.25f, h.z0));
  g.setColorAt(0, ToQColor(hazed(Hex(0x5a5e64))));
  g.setColorAt(1, ToQColor(hazed(Hex(0x2a2c30))));
  p.setBrush(g);
  p.drawPolygon(tiles);
  // The roof slope above the eaves, seen against the sky.
  p.setBrush(ToQColor(hazed(Hex(0x3a3e44))));
  p.drawPolygon(quad(eave, h.height + 0.25f + edge, h.side * 3.6f, h.height + 1.6f, h.z0 - 0.3f, h.z1 + 0.3f));
}

}  // namespace

QImage VillageRain() {
  QImage img = NewCanvas(1024, 768);

  SkyStyle sky;
  sky.zenith = Hex(0x8a949c);
  sky.middle = Hex(0xaab2b6);
  sky.horizon = Hex(0xc8cecc);
  sky.horizonY = kHorizon;
  sky.cloudCover = 0.7f;
  sky.cloudScale = 300;
  sky.cloudSoftness = 0.9f;
  sky.cloudLight = Hex(0xc8ced0);
  sky.cloudShadow = Hex(0x7e8890);
  sky.sun = {500, -200};
  sky.sunGlow = 0.1f;
  PaintSky(img, sky, 1001);

  RidgeStyle hill;
  hill.baseY = kHorizon - 60;
  hill.amplitude = 50;
  hill.scale = 240;
  hill.bottomY = kHorizon + 40;
  hill.top = Hex(0x8a968e);
  hill.bottom = Hex(0x9aa49e);
  hill.textureDark = Hex(0x7a8880);
  hill.textureLight = Hex(0xa8b2ac);
  hill.textureAmount = 0.4f;
  hill.textureScale = 5;
  hill.blossom = Hex(0xc8b8c0);
  hill.blossomAmount = 0.3f;
  hill.blossomScale = 16;
  hill.haze = kMist;
  hill.hazeAmount = 0.5f;
  PaintRidge(img, hill, 1002);
  AddMist(img, kHorizon - 10, 50, kMist, 0.7f, 160, 1003);

  // Wet earth and moss either side of the lane.
  MeadowStyle earth;
  earth.horizonY = kHorizon;
  earth.top = static_cast<int>(kHorizon) - 2;
  earth.bottom = 768;
  earth.far = Hex(0x6a7268);
  earth.near = Hex(0x3a4234);
  earth.dark = Hex(0x262c22);
  earth.light = Hex(0x6a7a52);
  earth.mottle = 0.5f;
  earth.haze = kMist;
  earth.hazeAmount = 0.85f;
  PaintMeadow(img, earth, 1013);

  // The lane: wet stones, pale where they mirror the sky.
  const Noise wet(1004);
  QPolygonF lane;
  lane << Project(-2.3f, 0, 0.6f) << Project(-2.3f, 0, 200) << Project(2.3f, 0, 200) << Project(2.3f, 0, 0.6f);
  QPainterPath lanePath;
  lanePath.addPolygon(lane);
  ShadeWithin(img, MaskOf(lanePath, img.size()), [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float z = kFocal * kEye / std::max(y - kHorizon, 0.5f);
    const float gx = (x - kVanishX) * z / kFocal;
    // Setts in rows across the lane.
    const float row = z * 5.0f + wet.At(gx * 2.0f, z * 0.7f) * 0.25f;
    const float col = gx * 3.6f + HashUnit(static_cast<int>(std::floor(row)), 0, 1005) * 3.0f;
    const float ju = std::fabs(row - std::floor(row) - 0.5f), jv = std::fabs(col - std::floor(col) - 0.5f);
    const float joint = SmoothStep(0.4f, 0.5f, std::max(ju, jv)) * SmoothStep(60.0f, 8.0f, z);
    const float tone = HashUnit(static_cast<int>(std::floor(row)), static_cast<int>(std::floor(col)), 1006);
    const float grit = wet.Fbm(x / 3.0f, y / 2.0f, 3) * 0.5f + 0.5f;
    Rgb s = Mix(Hex(0x404244), Hex(0x62625e), 0.3f + 0.4f * tone + 0.3f * grit);
    s = s * (1.0f - 0.4f * joint);
    const float puddle = SmoothStep(0.52f, 0.6f, wet.Fbm(gx * 0.6f, z * 0.5f, 4) * 0.5f + 0.5f);
    const float sheen = 0.25f + 0.5f * puddle;
    s = Mix(s, Hex(0xb8c0c2), sheen * (0.6f + 0.4f * SmoothStep(0.0f, 30.0f, z)));
    c = Mix(s, kMist, MistAt(z));
  });

  // Houses and the cherries between them, far to near.
  struct Item {
    float z;
    bool tree;
    House house;
  };
  std::vector<Item> items;
  Rng rng(1007);
  for (int side = -1; side <= 1; side += 2) {
    float z = 2.6f + (side > 0 ? 0.9f : 0.0f);
    while (z < 60) {
      const float len = static_cast<float>(rng.Range(2.5, 5.0));
      items.push_back({z + len * 0.5f, false, {static_cast<float>(side), z, z + len, static_cast<float>(rng.Range(2.2, 2.8)), rng.Next()}});
      z += len;
      if (rng.Chance(0.7)) {
        const float gap = static_cast<float>(rng.Range(1.0, 2.2));
        items.push_back({z + gap * 0.5f, true, {static_cast<float>(side), z + gap * 0.5f, 0, 0, rng.Next()}});
        z += gap;
      }
    }
  }
  // Two great trees close by, framing the lane.
  items.push_back({1.6f, true, {-1, 1.6f, 0, 0, rng.Next()}});
  items.push_back({3.1f, true, {1, 3.1f, 0, 0, rng.Next()}});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z > b.z; });
  QPainterPath walls;
  for (const auto& it : items) {
    if (!it.tree) {
      PaintHouse(img, it.house, walls);
      continue;
    }
    const float z = it.house.z0;
    const float k = kFocal / z;
    TreeStyle t;
    t.height = k * 4.2f;
    t.crownWidth = k * 5.0f;
    t.trunkWidth = std::max(1.5f, k * 0.18f);
    t.trunkShare = 0.3f;
    t.lean = it.house.side * -0.35f;
    t.depth = k > 100 ? 7 : 6;
    t.clusterRadius = std::max(3.0f, k * 0.2f);
    t.petalSize = std::clamp(k * 0.018f, 1.0f, 3.4f);
    t.fullness = 1.4f;
    t.lightAngle = -0.3f;
    t.lightStrength = 0.7f;
    t.blossom = {Hex(0x8a6a7a), Hex(0xc09cac), Hex(0xe2c4d0), Hex(0xf2dee6), Hex(0xfaf2f4)};
    t.haze = kMist;
    t.hazeAmount = MistAt(z);
    PaintCherryTree(img, Project(it.house.side * 2.0f, 0, z), t, it.house.seed);
  }

  // Weather on the old walls: stains, streaks running down from the eaves.
  const Noise weather(1012);
  ShadeWithin(img, MaskOf(walls, img.size()), [&](int x, int y, Rgb& c) {
    const float streak = weather.Fbm(x / 2.5f, y / 50.0f, 3);
    const float blot = weather.Fbm(x / 30.0f, y / 22.0f, 4);
    c = c * (0.9f + 0.08f * streak + 0.1f * blot);
  });

  // Petals washed into the lane's edges.
  PetalScatter fallen;
  fallen.area = QRectF(0, kHorizon + 40, 1024, 768 - kHorizon - 40);
  fallen.count = 3500;
  fallen.sizeTop = 1.0f;
  fallen.sizeBottom = 5.0f;
  fallen.flatten = 0.4f;
  fallen.light = Hex(0xf4e0e6);
  fallen.shade = Hex(0xb89aa6);
  fallen.density = [](float x, float y) {
    const float z = kFocal * kEye / std::max(y - kHorizon, 0.5f);
    const float gx = std::fabs((x - kVanishX) * z / kFocal);
    return gx < 2.3f ? 0.25f + 0.7f * SmoothStep(1.3f, 2.2f, gx) : 0.0f;
  };
  ScatterPetals(img, fallen, 1008);

  // The rain: fine slanting streaks, fainter with distance.
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    Rng drops(1009);
    for (int i = 0; i < 2600; ++i) {
      const double x = drops.Range(-100, 1100), y = drops.Range(-40, 768);
      const double len = drops.Range(10, 34);
      const double a = drops.Range(0.12, 0.5);
      p.setPen(QPen(QColor(226, 232, 236, static_cast<int>(a * 110)), drops.Range(0.5, 1.1)));
      p.drawLine(QPointF(x, y), QPointF(x - len * 0.18, y + len));
    }
  }
  AddMist(img, kHorizon + 30, 90, kMist, 0.3f, 200, 1010);

  GradeColours(img, Hex(0x4a5a66), 0.2f, Hex(0xf4f0ea), 0.04f);
  Vignette(img, 0.3f);
  Grain(img, 0.03f, 1011);
  return img;
}

}  // namespace orrin::painter::scenes
