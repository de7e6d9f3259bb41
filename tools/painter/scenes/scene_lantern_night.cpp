// A spring night by the water: a string of paper lanterns along the far bank
// lights the cherries from below; a half-hidden moon, the lanterns doubled
// in the dark water, petals drifting on it.
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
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
#include "tools/painter/scenes/splat.h"
#include "tools/painter/scenes/terrain.h"
#include "tools/painter/scenes/water.h"

namespace orrin::painter::scenes {
namespace {

// Paints a night scene whose lights must be finished before the water mirrors them. Sky, moon,
// stars, hills, village windows, cherries, bank, lanterns and their glow are laid down in that
// order of overlap, then PaintWater works from the image so far. Floating petals and the near
// bough come later and are not reflected. One generator feeds stars, windows, lantern sizes and
// the far cherries in turn, so an extra draw in an early step changes the later ones. This row
// anchors the bank, the trees, the posts and the water.
constexpr float kBank = 520;  // the far bank's water line

struct Lantern {
  QPointF centre;
  float size;
};

// size is the body's height in pixels, and the width is 0.8 of it. The painter's pen and brush are
// left changed, so the caller has to set its own again.
void PaintLantern(QPainter& p, const Lantern& l) {
  const float w = l.size * 0.8f, h = l.size;
  const QPointF c = l.centre;
  // Moving the bright centre up and left makes the rim uneven: the right edge falls at about 0.82
  // of the gradient, the bottom just past 1.0, so the lower rim is darkest.
  QRadialGradient g(c - QPointF(w * 0.1, h * 0.1), w * 0.75);
  g.setColorAt(0.0, QColor(255, 246, 214));
  g.setColorAt(0.45, QColor(255, 190, 110));
  g.setColorAt(0.85, QColor(214, 70, 40));
  g.setColorAt(1.0, QColor(140, 30, 24));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, w * 0.5, h * 0.5);
  // Bamboo ribs show faintly through the paper.
  p.setPen(QPen(QColor(150, 50, 30, 90), std::max(0.6, l.size * 0.03)));
  for (int i = 1; i < 5; ++i) {
    const double y = c.y() - h * 0.5 + h * i / 5.0;
    // Half the ellipse's width at this height, so ribs end on the outline. The first rib lies at
    // 0.6 of the half height, giving sqrt(1 - 0.36) = 0.8 of the half width. The max keeps the
    // root's argument from going negative.
    const double half = w * 0.5 * std::sqrt(std::max(0.0, 1.0 - std::pow((y - c.y()) / (h * 0.5), 2)));
    p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(24, 16, 14));
  // The two caps are 0.12 of the height and centred on the ellipse's top and bottom ends, covering
  // its rounded tips.
  p.drawRoundedRect(QRectF(c.x() - w * 0.28, c.y() - h * 0.56, w * 0.56, h * 0.12), 1, 1);
  p.drawRoundedRect(QRectF(c.x() - w * 0.28, c.y() + h * 0.44, w * 0.56, h * 0.12), 1, 1);
}

}  // namespace

QImage LanternNight() {
  QImage img = NewCanvas(1024, 768);
  const QPointF moon(800, 120);

  SkyStyle sky;
  sky.zenith = Hex(0x060a1a);
  sky.middle = Hex(0x0e1632);
  sky.horizon = Hex(0x2a2c4a);
  sky.horizonY = 470;
  sky.cloudCover = 0.3f;
  sky.cloudScale = 300;
  sky.cloudLight = Hex(0x5a6488);
  sky.cloudShadow = Hex(0x141a30);
  // The sky's sun settings serve for the moon, with a cool colour and a plain disc.
  sky.sun = moon;
  sky.sunColor = Hex(0xaab8e0);
  sky.sunGlow = 0.35f;
  sky.sunRadius = 120;
  sky.sunDisc = 26;
  PaintSky(img, sky, 701);

  // Faint seas on the moon's face.
  const Noise face(709);
  // The rows span slightly more than the moon, and the distance test trims them to its disc. The
  // 26 there must match sunDisc, or the markings would stop short or spill onto the sky.
  ShadeRows(img, static_cast<int>(moon.y()) - 27, static_cast<int>(moon.y()) + 28, [&](int x, int y, Rgb& c) {
    const float dx = static_cast<float>(x - moon.x()), dy = static_cast<float>(y - moon.y());
    if (dx * dx + dy * dy > 26.0f * 26.0f) return;
    const float n = face.Fbm(dx / 12.0f, dy / 12.0f, 4);
    c = c * (0.95f - 0.07f * SmoothStep(-0.1f, 0.5f, n));
  });
  Rng rng(702);
  for (int i = 0; i < 500; ++i) {
    const float x = static_cast<float>(rng.Range(0, 1024)), y = static_cast<float>(rng.Range(0, 420));
    const float b = static_cast<float>(rng.Uniform());
    // One random value sets both size and brightness, so larger stars are also brighter. They fade
    // toward the horizon: at y = 420 about a tenth of the strength is left. The hills painted next
    // hide the low ones.
    SplatEllipse(img, x, y, 0.4f + b * 0.5f, 0.4f + b * 0.5f, Hex(0xe8ecff), (0.3f + 0.7f * b) * (1.0f - y / 470.0f));
  }

  RidgeStyle hills;
  hills.baseY = 430;
  hills.amplitude = 40;
  hills.scale = 260;
  hills.bottomY = kBank + 4;
  hills.top = Hex(0x161a2e);
  hills.bottom = Hex(0x0e1020);
  hills.textureDark = Hex(0x0a0c18);
  hills.textureLight = Hex(0x22263c);
  hills.textureAmount = 0.5f;
  hills.textureScale = 5;
  hills.haze = Hex(0x2a2c4a);
  hills.hazeAmount = 0.25f;
  const std::vector<float> ridge = PaintRidge(img, hills, 703);
  // Windows of a far village.
  for (int i = 0; i < 70; ++i) {
    const float x = static_cast<float>(rng.Range(0, 1024));
    const float y = ridge[static_cast<int>(x)] + static_cast<float>(rng.Range(15, 80));
    // Drops windows too close to the bank, below row 495. The skip comes before the brightness
    // draw, so it also shifts the random values that follow.
    if (y > kBank - 25) continue;
    SplatEllipse(img, x, y, 1.0f, 0.8f, Hex(0xffc070), static_cast<float>(rng.Range(0.4, 0.9)));
  }

  // Lanterns strung in sagging runs between posts along the bank.
  std::vector<Lantern> lanterns;
  std::vector<QPointF> posts;
  // Gives six posts from x = -40 to 1010 with tops at row 350. The first stands outside the
  // picture, so the wire enters from the left edge.
  for (float x = -40; x < 1100; x += 210) posts.push_back({x, kBank - 170});
  QPainterPath wires;
  // Comparing i + 1 instead of subtracting from size() avoids unsigned wraparound if there are no
  // posts.
  for (std::size_t i = 0; i + 1 < posts.size(); ++i) {
    const QPointF a = posts[i], b = posts[i + 1];
    wires.moveTo(a);
    // A control point 40 px below the middle makes the wire sag by half that, 20 px.
    wires.quadTo((a + b) * 0.5 + QPointF(0, 40), b);
    for (int k = 1; k <= 4; ++k) {
      const float t = k / 5.0f;
      // The same quadratic curve as the wire, evaluated at t = 0.2, 0.4, 0.6 and 0.8, so lanterns
      // hang on it. A change to the control point above must be repeated here; at t = 0.4 the sag
      // is 0.48 * 40 = 19.2 px.
      const QPointF on = a * (1 - t) * (1 - t) + ((a + b) * 0.5 + QPointF(0, 40)) * (2 * t * (1 - t)) + b * t * t;
      // With sizes of 28 to 33, a centre 20 px down leaves 3.5 to 6 px between wire and paper,
      // which the short cord drawn later bridges.
      lanterns.push_back({on + QPointF(0, 20), static_cast<float>(rng.Range(28, 33))});
    }
  }

  // Cherries behind the lantern line, lit warm from below.
  const float treeX[] = {60, 250, 430, 620, 800, 980};
  for (int i = 0; i < 6; ++i) {
    TreeStyle t;
    t.height = static_cast<float>(rng.Range(300, 380));
    t.crownWidth = t.height * 1.4f;
    t.trunkWidth = t.height * 0.06f;
    t.depth = 7;
    t.clusterRadius = t.height * 0.05f;
    t.petalSize = 2.2f;
    t.fullness = 1.5f;
    t.lightAngle = 3.14f;  // from below
    t.lightStrength = 1.3f;
    t.blossom = {Hex(0x120c1c), Hex(0x3a2438), Hex(0x8a5060), Hex(0xe09888), Hex(0xffdcb8)};
    t.barkLight = Hex(0x5a3a30);
    t.barkDark = Hex(0x08060a);
    // The base at row 516 is covered by the embankment painted below, which hides where the trunks
    // end.
    PaintCherryTree(img, {treeX[i] + static_cast<float>(rng.Range(-30, 30)), kBank - 4}, t, rng.Next());
  }

  // The promenade behind the bank, warm where the lanterns reach it.
  const Noise grass(710);
  // Rows 480 to 506, reaching 2 rows into the embankment so that no seam is left between them.
  ShadeRows(img, static_cast<int>(kBank) - 40, static_cast<int>(kBank) - 14, [&](int x, int y, Rgb& c) {
    const float t = (static_cast<float>(y) - (kBank - 40)) / 26.0f;
    const float n = grass.Fbm(x / 4.0f, y / 2.0f, 3) * 0.5f + 0.5f;
    const Rgb ground = Mix(Hex(0x2a2028), Hex(0x6a4634), t) * (0.7f + 0.5f * n);
    // Blends in over the first 30%, about 8 rows, so the ground has no hard upper edge across the
    // trunks.
    c = Mix(c, ground, SmoothStep(0.0f, 0.3f, t));
  });

  // The bank: a stone embankment, its top lit by the lanterns.
  const Noise stone(708);
  ShadeRows(img, static_cast<int>(kBank) - 16, static_cast<int>(kBank) + 2, [&](int x, int y, Rgb& c) {
    const float t = (static_cast<float>(y) - (kBank - 16)) / 18.0f;
    const float n = stone.Fbm(x / 6.0f, y / 3.0f, 4) * 0.5f + 0.5f;
    // Joints between the dressed blocks.
    const float joint = SmoothStep(0.0f, 1.5f, std::fabs(std::fmod(static_cast<float>(x) + 37.0f * std::floor(y / 9.0f), 46.0f) - 23.0f) - 21.5f);
    // Blocks are 46 px wide and shifted by 37 px from one 9-row course to the next. joint rises
    // within 1.5 px of a block's edge and darkens the stone there by up to half, while the warm
    // light fades out by mid-height.
    Rgb s = Mix(Hex(0x6a4a3c), Hex(0x1a1214), SmoothStep(0.0f, 0.5f, t)) * (0.75f + 0.4f * n) * (1.0f - 0.5f * joint);
    c = s;
  });

  {
    // The braces end the painter before AddGlow works on the same image.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(20, 14, 14), 6));
    for (const auto& post : posts) p.drawLine(post + QPointF(0, -4), QPointF(post.x(), kBank - 8));
    p.setPen(QPen(QColor(30, 22, 20), 1.2));
    // Without this, drawPath could fill the area under the sagging wires.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wires);
    for (const auto& l : lanterns) {
      // Set again for each lantern because PaintLantern leaves no pen behind.
      p.setPen(QPen(QColor(30, 22, 20), 1.0));
      p.drawLine(l.centre - QPointF(0, l.size * 0.5 + 8), l.centre - QPointF(0, l.size * 0.5));
      PaintLantern(p, l);
    }
  }
  // A tight strong glow for the lantern itself and a wide faint one for the light around it. Both
  // precede the water so that they are mirrored too.
  for (const auto& l : lanterns) {
    AddGlow(img, l.centre, l.size * 0.8f, Hex(0xffb060), 0.55f);
    AddGlow(img, l.centre, l.size * 3.0f, Hex(0xff8a40), 0.13f);
  }

  WaterStyle water;
  water.top = static_cast<int>(kBank);
  water.bottom = 768;
  // The mirror axis is the row where the far cherries stand, 4 px above the first water row.
  water.mirrorY = kBank - 4;
  water.tint = Hex(0x0a0c18);
  water.tintFar = 0.15f;
  water.tintNear = 0.5f;
  water.darken = 0.8f;
  water.rippleAmp = 6;
  water.rippleScale = 40;
  water.streaks = 0.05f;
  water.streakColor = Hex(0x3a4060);
  PaintWater(img, water, 704);

  PetalScatter floating;
  floating.area = QRectF(0, kBank + 10, 1024, 768 - kBank - 10);
  floating.count = 1600;
  floating.sizeTop = 1.5f;
  floating.sizeBottom = 5.0f;
  floating.flatten = 0.35f;
  floating.light = Hex(0xc09aa8);
  floating.shade = Hex(0x4a3a4a);
  floating.alpha = 0.8f;
  ScatterPetals(img, floating, 705);

  // A near bough across the top, dark against the sky, its lower side warm.
  TreeStyle near;
  near.height = 700;
  near.crownWidth = 1100;
  // Rooted at (-120, 560), outside the left edge, so the trunk's foot stays out of view and the
  // strong lean carries the crown into the picture.
  near.trunkWidth = 50;
  near.lean = 0.6f;
  near.depth = 7;
  near.clusterRadius = 28;
  near.petalSize = 3.4f;
  near.lightAngle = 2.8f;
  near.lightStrength = 1.2f;
  near.blossom = {Hex(0x0c0814), Hex(0x281a2c), Hex(0x6a3c50), Hex(0xb87878), Hex(0xf0b8a0)};
  near.barkLight = Hex(0x3a2620);
  near.barkDark = Hex(0x050406);
  PaintCherryTree(img, {-120, 560}, near, 706);

  GradeColours(img, Hex(0x202a50), 0.2f, Hex(0xffd8b0), 0.05f);
  Vignette(img, 0.35f);
  // Last, so the grain is not tinted or darkened by the two steps before it.
  Grain(img, 0.018f, 707);
  return img;
}

}  // namespace orrin::painter::scenes
