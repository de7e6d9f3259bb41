// A hillside village in soft spring rain: rows of old timber houses with
// heavy tiled roofs step up the slope and fade into the mist, cherries in
// bloom between them; the wet lane in front mirrors it all, and a lit
// window or two glows warm.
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
#include "tools/painter/scenes/ground.h"
#include "tools/painter/scenes/mask.h"
#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/scene_list.h"
#include "tools/painter/scenes/sky.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/water.h"

namespace orrin::painter::scenes {
namespace {

// Hill, street, water, stones and petals take their edges from this row and move with it. The four
// house rows have fixed grounds, the nearest at 560, and do not follow.
constexpr float kLane = 600;  // far edge of the wet lane
const Rgb kMist = Hex(0xc2c8c6);

// Width comes in already scaled; scale sizes the wall height, eaves and line widths. Mist is the
// share of kMist mixed into the paint colours, 0 for none.
struct HouseFront {
  float x, ground;  // left end of the walls, foot of the walls
  float width, scale;
  float mist;
  uint64_t seed;
};

// One house seen square on: boarded below, plaster above, under a hipped
// roof of grey tiles whose eaves reach well past the walls.
void PaintHouseFront(QImage& img, const HouseFront& h, QPainterPath& walls) {
  // Each house has its own generator, so an extra draw here alters the later choices for this
  // house and leaves its neighbours alone.
  Rng rng(h.seed);
  auto hazed = [&](Rgb c) { return Mix(c, kMist, h.mist); };
  const float s = h.scale;
  const bool twoStorey = rng.Chance(0.4);
  const bool darkWood = rng.Chance(0.3);
  // At scale 1 a single storey stands about 56 to 71 px high, and two storeys 1.55 times that. The
  // boarded band takes a smaller share of the taller wall yet still comes out higher: 0.36 x 1.55
  // is about 0.56 of the single-storey height, against 0.48.
  const float wallH = 62 * s * static_cast<float>(rng.Range(0.9, 1.15)) * (twoStorey ? 1.55f : 1.0f);
  const float band = wallH * (twoStorey ? 0.36f : 0.48f);
  const float top = h.ground - wallH;
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);

  const QRectF wall(h.x, top, h.width, wallH);
  walls.addRect(wall);
  p.setBrush(ToQColor(hazed(darkWood ? Hex(0x4a3a30) : Hex(0xd6d2c6))));
  p.drawRect(wall);
  p.setBrush(ToQColor(hazed(Hex(0x3a2c24))));
  p.drawRect(QRectF(h.x, h.ground - band, h.width, band));
  // Boards below, posts all the way up, a beam at the band.
  p.setPen(QPen(ToQColor(hazed(Hex(0x21180f)), 0.7f), std::max(0.5f, 0.8f * s)));
  for (float bx = h.x + 4 * s; bx < h.x + h.width; bx += 5 * s) p.drawLine(QPointF(bx, h.ground - band), QPointF(bx, h.ground));
  // Scene widths are 110 to 190 times the scale, so the scale cancels out and a house gets 3 to 5
  // bays; the floor of 2 covers narrower fronts. The post loop includes i == bays, which puts a
  // post at both ends.
  const int bays = std::max(2, static_cast<int>(h.width / (34 * s)));
  p.setPen(QPen(ToQColor(hazed(Hex(0x2a1e16))), std::max(1.0f, 3.2f * s)));
  for (int i = 0; i <= bays; ++i) {
    const float bx = h.x + h.width * i / bays;
    p.drawLine(QPointF(bx, top), QPointF(bx, h.ground));
  }
  p.drawLine(QPointF(h.x, h.ground - band), QPointF(h.x + h.width, h.ground - band));
  p.setPen(Qt::NoPen);
  // Latticed windows in some bays, a few lit from inside.
  for (int i = 0; i < bays; ++i) {
    if (!rng.Chance(0.55)) continue;
    const float bx0 = h.x + h.width * (i + 0.2f) / bays, bx1 = h.x + h.width * (i + 0.8f) / bays;
    const bool lower = rng.Chance(0.5);
    // A lower window sits inside the boards, from 85 down to 25 percent of the band. An upper one
    // starts 12 percent of the wall height below the top and stops 10 percent above the beam,
    // which in a single storey leaves it 0.52 - 0.22 = 0.30 of the wall.
    const float y0 = lower ? h.ground - band * 0.85f : top + wallH * 0.12f;
    const float y1 = lower ? h.ground - band * 0.25f : h.ground - band - wallH * 0.1f;
    const bool lit = rng.Chance(0.3);
    p.setBrush(ToQColor(hazed(lit ? Hex(0xf2b45e) : Hex(0x4a4440))));
    p.drawRect(QRectF(bx0, y0, bx1 - bx0, y1 - y0));
    p.setPen(QPen(ToQColor(hazed(Hex(0x2a1e16))), std::max(0.6f, 1.1f * s)));
    for (int k = 1; k < 6; ++k) {
      const float lx = bx0 + (bx1 - bx0) * k / 6;
      p.drawLine(QPointF(lx, y0), QPointF(lx, y1));
    }
    p.drawLine(QPointF(bx0, (y0 + y1) / 2), QPointF(bx1, (y0 + y1) / 2));
    p.setPen(Qt::NoPen);
    if (lit) {
      // AddGlow works on the image itself, so the painter lets go first. Beginning again resets
      // its state, hence the render hint and pen are set anew. The glow weakens with the mist:
      // 0.25 x 0.82 = 0.205 in the nearest row, 0.07 in the furthest.
      p.end();
      AddGlow(img, {(bx0 + bx1) / 2, (y0 + y1) / 2}, (bx1 - bx0) * 0.8f, Hex(0xffa850), 0.25f * (1.0f - h.mist));
      p.begin(&img);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(Qt::NoPen);
    }
  }
  // A pent roof between the storeys.
  if (twoStorey) {
    const float py = h.ground - wallH * 0.5f;
    p.setBrush(ToQColor(hazed(Hex(0x1e2024))));
    p.drawRect(QRectF(h.x - 6 * s, py - 1 * s, h.width + 12 * s, 3 * s));
    QLinearGradient pent(0, py - 9 * s, 0, py);
    pent.setColorAt(0, ToQColor(hazed(Hex(0x5c626a))));
    pent.setColorAt(1, ToQColor(hazed(Hex(0x30343a))));
    p.setBrush(pent);
    QPolygonF slope;
    slope << QPointF(h.x - 6 * s, py - 1 * s) << QPointF(h.x, py - 10 * s) << QPointF(h.x + h.width, py - 10 * s)
          << QPointF(h.x + h.width + 6 * s, py - 1 * s);
    p.drawPolygon(slope);
  }
  // Eaves shadow on the wall.
  QLinearGradient shade(0, top, 0, top + 14 * s);
  shade.setColorAt(0, ToQColor(hazed(Hex(0x202020)), 0.55f));
  shade.setColorAt(1, ToQColor(hazed(Hex(0x202020)), 0.0f));
  p.setBrush(shade);
  p.drawRect(QRectF(h.x, top, h.width, 14 * s));

  // Roof: eaves well out past the walls, a short ridge high above.
  const float over = 16 * s, roofH = wallH * static_cast<float>(rng.Range(0.7, 0.95));
  const float ridgeInset = h.width * static_cast<float>(rng.Range(0.22, 0.3));
  QPainterPath roof;
  roof.moveTo(h.x - over, top + 2 * s);
  // The control point lifts the middle of the eaves: the ends lie 2 * s below the wall top, the
  // midpoint 0.5 * s above it.
  roof.quadTo(h.x + h.width * 0.5f, top - 3 * s, h.x + h.width + over, top + 2 * s);
  roof.lineTo(h.x + h.width - ridgeInset, top - roofH);
  roof.lineTo(h.x + ridgeInset, top - roofH);
  roof.closeSubpath();
  QLinearGradient rg(0, top - roofH, 0, top);
  rg.setColorAt(0, ToQColor(hazed(Hex(0x5c626a))));
  rg.setColorAt(1, ToQColor(hazed(Hex(0x30343a))));
  p.setBrush(rg);
  p.drawPath(roof);
  // Tile courses and the rolled lines running down the slope.
  p.save();
  // The lines below are drawn across the roof's full width and the clip trims them to its slanting
  // sides. It has to be lifted before the ridge cap, which sticks out 4 * s past each end.
  p.setClipPath(roof);
  p.setPen(QPen(ToQColor(hazed(Hex(0x22262a)), 0.6f), std::max(0.5f, 0.9f * s)));
  for (float ty = top - roofH + 4 * s; ty < top + 4 * s; ty += 4.5f * s)
    p.drawLine(QPointF(h.x - over, ty), QPointF(h.x + h.width + over, ty));
  p.setPen(QPen(ToQColor(hazed(Hex(0x7a8088)), 0.35f), std::max(0.5f, 1.2f * s)));
  for (float tx = h.x - over; tx < h.x + h.width + over; tx += 5 * s) {
    // t goes from -1 at the left eave to 1 at the right, and the same t picks the point on the
    // ridge, so the lines converge upward. With h.x 0, width 100, over 16 and inset 25, the line
    // from -16 ends at 50 - 25 = 25, the ridge's left end.
    const float t = (tx - (h.x + h.width * 0.5f)) / (h.width * 0.5f + over);
    p.drawLine(QPointF(tx, top + 2 * s), QPointF(h.x + h.width * 0.5f + t * (h.width * 0.5f - ridgeInset), top - roofH));
  }
  p.restore();
  p.setBrush(ToQColor(hazed(Hex(0x26292e))));
  p.drawRect(QRectF(h.x + ridgeInset - 4 * s, top - roofH - 4 * s, h.width - 2 * ridgeInset + 8 * s, 5 * s));
  p.setBrush(ToQColor(hazed(Hex(0x1c1e22))));
  p.drawRect(QRectF(h.x - over, top + 1 * s, h.width + 2 * over, 2.5f * s));
}

}  // namespace

// Paints back to front, and the order matters: the lane is laid once the village stands so that it
// can mirror it, while the stones, petals, near cherry and rain come later and so have no
// reflection. The parts use separate fixed seeds, so changing one leaves the random choices of the
// others as they are.
QImage VillageRain() {
  QImage img = NewCanvas(1024, 768);

  SkyStyle sky;
  sky.zenith = Hex(0x8a949c);
  sky.middle = Hex(0xa8b0b4);
  sky.horizon = Hex(0xc6ccca);
  sky.horizonY = 330;
  sky.cloudCover = 0.7f;
  sky.cloudScale = 300;
  sky.cloudSoftness = 0.9f;
  sky.cloudFlatness = 0.7f;
  sky.cloudLight = Hex(0xc8ced0);
  sky.cloudShadow = Hex(0x7e8890);
  // The light lies above the picture, so just a trace of its halo shows: at (500, 0) the distance
  // is 200, giving exp(-200 / 220) x 0.1, about 0.04.
  sky.sun = {500, -200};
  sky.sunGlow = 0.1f;
  PaintSky(img, sky, 1001);

  RidgeStyle hill;
  hill.baseY = 170;
  hill.amplitude = 70;
  hill.scale = 260;
  hill.bottomY = kLane + 4;
  hill.top = Hex(0x76847a);
  hill.bottom = Hex(0x56665a);
  hill.gradientDepth = 300;
  hill.textureDark = Hex(0x44544a);
  hill.textureLight = Hex(0x8a9a8c);
  hill.textureAmount = 0.45f;
  hill.textureScale = 5;
  hill.blossom = Hex(0xcdb8c2);
  hill.blossomAmount = 0.35f;
  hill.blossomScale = 18;
  hill.haze = kMist;
  hill.hazeAmount = 0.6f;
  // Rows count downward, so this sinks the skyline toward the right, by about 82 px at the far
  // edge.
  hill.shape = [](float x) { return 0.08f * x; };
  PaintRidge(img, hill, 1002);

  // The village street in front: packed earth and grass verges.
  MeadowStyle street;
  street.horizonY = 300;
  street.top = 540;
  street.bottom = static_cast<int>(kLane);
  street.far = Hex(0x6e746a);
  street.near = Hex(0x5a5e52);
  street.dark = Hex(0x3a4034);
  street.light = Hex(0x86907a);
  street.mottle = 0.5f;
  street.haze = kMist;
  street.hazeAmount = 0.2f;
  PaintMeadow(img, street, 1011);

  // Rows of houses climbing the slope, each row further into the mist.
  Rng rng(1003);
  QPainterPath walls;
  const struct {
    float ground, scale, mist;
  } rows[] = {{300, 0.42f, 0.72f}, {372, 0.56f, 0.6f}, {456, 0.76f, 0.42f}, {560, 1.05f, 0.18f}};
  for (const auto& row : rows) {
    // Laid before this row's own houses, so the band veils what stands behind them and leaves them
    // to their own haze.
    AddMist(img, row.ground - 30 * row.scale, 40 * row.scale + 20, kMist, 0.5f, 150, rng.Next());
    std::vector<HouseFront> houses;
    // Starting left of the picture lets its edge cut the first house. Each pass adds at least 118
    // times the scale to x, so the loop ends.
    for (float x = static_cast<float>(-rng.Range(20, 120) * row.scale); x < 1024;) {
      const float w = static_cast<float>(rng.Range(110, 190)) * row.scale;
      // Gap trees are painted at once but the houses wait in the list, so where crowns and walls
      // overlap, the houses of the row come out in front.
      if (rng.Chance(0.22)) {
        // A gap: a cherry stands here instead.
        TreeStyle t;
        t.height = static_cast<float>(rng.Range(150, 210)) * row.scale;
        t.crownWidth = t.height * 1.4f;
        t.trunkWidth = 9 * row.scale;
        t.trunkShare = 0.25f;
        t.depth = 6;
        t.clusterRadius = 12 * row.scale;
        t.petalSize = std::max(1.1f, 2.4f * row.scale);
        t.fullness = 1.4f;
        t.lightAngle = -0.4f;
        t.lightStrength = 0.7f;
        t.blossom = {Hex(0x8a6a7a), Hex(0xc29eae), Hex(0xe4c6d2), Hex(0xf4e0e8), Hex(0xfcf4f6)};
        t.haze = kMist;
        t.hazeAmount = row.mist;
        PaintCherryTree(img, {x + w * 0.5f, row.ground + 6}, t, rng.Next());
      } else {
        houses.push_back({x, row.ground + static_cast<float>(rng.Range(-4, 4)) * row.scale, w, row.scale, row.mist, rng.Next()});
      }
      x += w + static_cast<float>(rng.Range(8, 40)) * row.scale;
    }
    for (const auto& h : houses) PaintHouseFront(img, h, walls);
    // Cherries in front of the houses, leaning over their roofs.
    for (int i = 0; i < 3; ++i) {
      TreeStyle t;
      t.height = static_cast<float>(rng.Range(150, 230)) * row.scale;
      t.crownWidth = t.height * 1.5f;
      t.trunkWidth = 9 * row.scale;
      t.depth = 6;
      t.clusterRadius = 13 * row.scale;
      t.petalSize = std::max(1.1f, 2.4f * row.scale);
      t.fullness = 1.4f;
      t.lightAngle = -0.4f;
      t.lightStrength = 0.7f;
      t.blossom = {Hex(0x8a6a7a), Hex(0xc29eae), Hex(0xe4c6d2), Hex(0xf4e0e8), Hex(0xfcf4f6)};
      t.haze = kMist;
      t.hazeAmount = row.mist * 0.9f;
      PaintCherryTree(img, {static_cast<float>(rng.Range(40, 990)), row.ground + 10 * row.scale}, t, rng.Next());
    }
  }

  // Weather on the old walls: stains and streaks below the eaves.
  const Noise weather(1004);
  ShadeWithin(img, MaskOf(walls, img.size()), [&](int x, int y, Rgb& c) {
    // Sampling 16 times more slowly down than across draws the noise out into vertical runs; the
    // blots are nearly round. With both at zero the wall is simply 8 percent darker.
    const float streak = weather.Fbm(x / 2.5f, y / 40.0f, 3);
    const float blot = weather.Fbm(x / 24.0f, y / 18.0f, 4);
    c = c * (0.92f + 0.07f * streak + 0.08f * blot);
  });

  // The wet lane mirrors the village; the bank's edge is a line of stones.
  WaterStyle lane;
  lane.top = static_cast<int>(kLane);
  lane.bottom = 768;
  lane.mirrorY = kLane;
  lane.tint = Hex(0x3a3e40);
  lane.tintFar = 0.35f;
  lane.tintNear = 0.55f;
  lane.darken = 0.85f;
  lane.rippleAmp = 2.5f;
  lane.rippleScale = 25;
  lane.streaks = 0.0f;
  PaintWater(img, lane, 1005);
  // Not all of it is puddle: rough dark gravel breaks the mirror.
  const Noise gravel(1006);
  ShadeRows(img, static_cast<int>(kLane), 768, [&](int xi, int yi, Rgb& c) {
    const float x = static_cast<float>(xi), y = static_cast<float>(yi);
    const float near = (y - kLane) / (768 - kLane);
    // Patches grow toward the viewer: one noise unit spans 24 x 6 px at the far edge and about 104
    // x 26 px at the bottom.
    const float puddle = gravel.Fbm(x / (80.0f * (0.3f + near)), y / (20.0f * (0.3f + near)), 4) * 0.5f + 0.5f;
    const float grit = gravel.Fbm(x / 2.0f, y / 1.5f, 3) * 0.5f + 0.5f;
    const Rgb ground = Mix(Hex(0x34322e), Hex(0x6a665e), grit);
    // c comes in holding the water: below 0.4 gravel replaces it, above 0.52 it stays whole, and
    // the narrow span between softens the rim.
    c = Mix(ground, c, SmoothStep(0.4f, 0.52f, puddle));
  });
  ShadeRows(img, static_cast<int>(kLane) - 3, static_cast<int>(kLane) + 6, [&](int x, int y, Rgb& c) {
    const float n = gravel.Fbm(x / 5.0f, y / 3.0f, 3) * 0.5f + 0.5f;
    c = Mix(c, Mix(Hex(0x3a3a36), Hex(0x7a766c), n), 0.85f);
  });

  PetalScatter fallen;
  fallen.area = QRectF(0, kLane + 6, 1024, 768 - kLane - 6);
  fallen.count = 1800;
  fallen.sizeTop = 1.5f;
  fallen.sizeBottom = 5.0f;
  fallen.flatten = 0.4f;
  fallen.light = Hex(0xf2e0e6);
  fallen.shade = Hex(0xb49aa4);
  ScatterPetals(img, fallen, 1007);

  // A big cherry close by on the left, over the lane.
  TreeStyle near;
  near.height = 720;
  near.crownWidth = 760;
  near.trunkWidth = 44;
  near.lean = 0.3f;
  near.depth = 7;
  near.clusterRadius = 24;
  near.petalSize = 3.4f;
  near.fullness = 1.2f;
  near.lightAngle = -0.4f;
  near.lightStrength = 0.8f;
  near.blossom = {Hex(0x7a5a6a), Hex(0xb8909f), Hex(0xe0bfcb), Hex(0xf2dde4), Hex(0xfcf4f6)};
  near.barkLight = Hex(0x5a4c48);
  near.barkDark = Hex(0x141010);
  PaintCherryTree(img, {-40, 740}, near, 1008);

  // The rain: fine slanting streaks.
  {
    // The enclosing block ends this painter before the steps below rework the pixels.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    Rng drops(1009);
    for (int i = 0; i < 2600; ++i) {
      const double x = drops.Range(-100, 1100), y = drops.Range(-40, 768);
      const double len = drops.Range(10, 34);
      const double a = drops.Range(0.1, 0.45);
      // Opacity comes to between 11 and 49 out of 255. Each streak drifts left by 0.18 of its
      // drop, about 6 px for the longest.
      p.setPen(QPen(QColor(230, 234, 238, static_cast<int>(a * 110)), drops.Range(0.5, 1.1)));
      p.drawLine(QPointF(x, y), QPointF(x - len * 0.18, y + len));
    }
  }

  // These work on the whole picture, rain included; grain goes last so that grading and vignette
  // do not alter it.
  GradeColours(img, Hex(0x4a5a66), 0.2f, Hex(0xf4f0ea), 0.04f);
  Vignette(img, 0.3f);
  Grain(img, 0.028f, 1010);
  return img;
}

}  // namespace orrin::painter::scenes
