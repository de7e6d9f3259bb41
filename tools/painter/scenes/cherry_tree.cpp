#include "tools/painter/scenes/cherry_tree.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/scenes/noise.h"
#include "tools/painter/scenes/rng.h"
#include "tools/painter/scenes/splat.h"

namespace orrin::painter {
namespace {

struct Segment {
  QPointF a, b;
  float wa, wb;
};

struct Site {
  QPointF p;
  float radius;
};

QPointF Dir(float angle) { return {std::sin(angle), -std::cos(angle)}; }

class TreeGrower {
 public:
  TreeGrower(const TreeStyle& s, Rng& rng) : s_(s), rng_(rng) {}

  void Grow() {
    // Sizes are in abstract units first; the whole tree is fitted to the
    // requested height and spread afterwards.
    const float trunkLen = std::max(0.1f, s_.trunkShare / 0.32f);
    QPointF p(0, 0);
    float angle = s_.lean;
    float w = s_.trunkWidth;
    const int steps = 5;
    for (int i = 0; i < steps; ++i) {
      angle += static_cast<float>(rng_.Bell()) * 0.07f - angle * 0.15f + s_.lean * 0.15f;
      const QPointF q = p + Dir(angle) * (trunkLen / steps);
      const float wq = w * (i == 0 ? 0.82f : 0.95f);
      segs_.push_back({p, q, w, wq});
      p = q;
      w = wq;
    }
    const int limbs = 3 + rng_.Below(2);
    for (int i = 0; i < limbs; ++i) {
      const float spread = (static_cast<float>(i) + 0.5f) / limbs * 2.0f - 1.0f;
      const float a = angle + spread * 0.85f + static_cast<float>(rng_.Bell()) * 0.12f;
      Branch(p, a, 1.25f * static_cast<float>(rng_.Range(0.8, 1.1)), w * static_cast<float>(rng_.Range(0.55, 0.7)), 1);
    }
  }

  std::vector<Segment> segs_;
  std::vector<Site> sites_;

 private:
  void Branch(QPointF p, float angle, float len, float w, int level) {
    const int steps = 4;
    for (int i = 0; i < steps; ++i) {
      // Cherry limbs wander and spread outward rather than climbing.
      angle += static_cast<float>(rng_.Bell()) * 0.2f;
      if (s_.droop > 0 && level >= 2) angle += s_.droop * 0.25f * (angle > 0 ? 1.0f : -1.0f) * level / s_.depth;
      // Limbs may reach out level but not hang down, unless the habit weeps.
      const float limit = 1.3f + s_.droop * 1.6f + (level >= s_.depth - 1 ? 0.3f : 0.0f);
      angle = std::clamp(angle, -limit, limit);
      const QPointF q = p + Dir(angle) * (len / steps);
      const float wq = w * 0.9f;
      segs_.push_back({p, q, w, wq});
      if (level >= s_.depth - 5 && (level >= 2 || s_.depth <= 4) && rng_.Chance(std::min(1.0, (level >= s_.depth - 2 ? 0.8 : (level == s_.depth - 3 ? 0.6 : (level == s_.depth - 4 ? 0.4 : 0.25))) * s_.fullness))) sites_.push_back({q, SiteRadius()});
      if (level >= 2 && (i == 1 || i == 2) && rng_.Chance(0.4)) Twig(q, angle + (rng_.Chance(0.5) ? 0.9f : -0.9f), len * 0.35f, wq * 0.5f, level);
      p = q;
      w = wq;
    }
    if (level >= s_.depth || w < 0.5f) {
      sites_.push_back({p, SiteRadius() * 1.15f});
      return;
    }
    const int children = rng_.Chance(0.3) ? 3 : 2;
    for (int i = 0; i < children; ++i) {
      const float side = children == 2 ? (i == 0 ? -1.0f : 1.0f) : static_cast<float>(i - 1);
      float a = angle + side * static_cast<float>(rng_.Range(0.25, 0.6));
      // Keep the crown broad: pull very upright shoots outward a little.
      a += (a > 0 ? 0.08f : -0.08f);
      Branch(p, a, len * static_cast<float>(rng_.Range(0.68, 0.84)), w * static_cast<float>(rng_.Range(0.6, 0.74)), level + 1);
    }
  }

  void Twig(QPointF p, float angle, float len, float w, int level) {
    const QPointF q = p + Dir(angle) * len;
    segs_.push_back({p, q, w, w * 0.6f});
    if (level >= s_.depth - 3) sites_.push_back({q, SiteRadius()});
  }

  float SiteRadius() { return static_cast<float>(rng_.Range(0.65, 1.25)); }

  const TreeStyle& s_;
  Rng& rng_;
};

}  // namespace

void PaintCherryTree(QImage& img, QPointF base, const TreeStyle& s, uint64_t seed) {
  Rng rng(seed);
  TreeGrower grower(s, rng);
  grower.Grow();

  // Fit the grown shape to the requested height and spread.
  float minX = 0, maxX = 0, minY = 0;
  for (const auto& seg : grower.segs_) {
    minX = std::min<float>(minX, seg.b.x());
    maxX = std::max<float>(maxX, seg.b.x());
    minY = std::min<float>(minY, seg.b.y());
  }
  const float crownReach = s.clusterRadius * 1.2f;
  const float sy = (s.height - crownReach) / std::max(-minY, 0.01f);
  // Keep the grown proportions roughly: squash or stretch the spread only so far.
  const float sx = std::clamp((s.crownWidth - 2 * crownReach) / std::max(maxX - minX, 0.01f), sy * 0.7f, sy * s.maxStretch);
  const float cx = (minX + maxX) * 0.5f;
  auto place = [&](QPointF p) {
    // The trunk foot stays at the base; the crown is centred over it.
    const float k = std::clamp(static_cast<float>(-p.y()) / 1.0f, 0.0f, 1.0f);
    return QPointF(base.x() + (p.x() - cx * k) * sx + s.crownOffset * k, base.y() + p.y() * sy);
  };
  for (auto& seg : grower.segs_) {
    seg.a = place(seg.a);
    seg.b = place(seg.b);
  }
  for (auto& site : grower.sites_) {
    site.p = place(site.p);
    site.radius *= s.clusterRadius;
  }

  // A weeping habit: thin strands hang from the crown's outer twigs like a
  // curtain, flowering all the way down.
  if (s.droop > 0) {
    const std::size_t tips = grower.sites_.size();
    for (std::size_t i = 0; i < tips; ++i) {
      if (!rng.Chance(0.5)) continue;
      QPointF p = grower.sites_[i].p;
      const float out = p.x() < base.x() ? -1.0f : 1.0f;
      const float len = s.droop * s.height * static_cast<float>(rng.Range(0.1, 0.65));
      const float room = static_cast<float>(base.y() - p.y()) - s.height * 0.03f;
      const float total = std::min(len, std::max(room, 0.0f) * static_cast<float>(rng.Range(0.55, 1.0)));
      float angle = out * static_cast<float>(rng.Range(0.6, 1.2));
      float done = 0;
      const float step = std::max(3.0f, s.clusterRadius * 0.7f);
      while (done < total) {
        // Out at first, then straight down as the strand's weight wins.
        angle += (out * 3.05f - angle) * 0.22f + static_cast<float>(rng.Bell()) * 0.05f;
        const QPointF q = p + Dir(angle) * step;
        grower.segs_.push_back({p, q, 1.0f, 0.8f});
        grower.sites_.push_back({q, s.clusterRadius * static_cast<float>(rng.Range(0.45, 0.75))});
        p = q;
        done += step;
      }
    }
  }

  // Crown frame for the light: which side of the whole tree faces the sun.
  QPointF centre(0, 0);
  for (const auto& site : grower.sites_) centre += site.p;
  centre /= std::max<std::size_t>(grower.sites_.size(), 1);
  float rx = 1, ry = 1;
  for (const auto& site : grower.sites_) {
    rx = std::max<float>(rx, std::fabs(site.p.x() - centre.x()));
    ry = std::max<float>(ry, std::fabs(site.p.y() - centre.y()));
  }
  const QPointF light = Dir(s.lightAngle);

  auto hazed = [&](Rgb c) { return Mix(c, s.haze, s.hazeAmount); };
  const Rgb ramp[] = {s.blossom.deep, s.blossom.shade, s.blossom.mid, s.blossom.lit, s.blossom.highlight};
  const Noise puff(seed ^ 0x5151);
  const bool florets = s.petalSize >= 3.2f;

  struct Petal {
    QPointF p;
    float size, t;
    float order = 0;
  };
  std::vector<Petal> petals;

  auto paintSite = [&](const Site& site, float shift) {
    if (puff.Fbm(static_cast<float>(site.p.x()) / (s.clusterRadius * 3.0f) + 50, static_cast<float>(site.p.y()) / (s.clusterRadius * 3.0f), 2) < -0.32f) return;
    const float dx = static_cast<float>((site.p.x() - centre.x()) / rx);
    const float dy = static_cast<float>((site.p.y() - centre.y()) / ry);
    const float crownLight = std::clamp(dx * static_cast<float>(light.x()) + dy * static_cast<float>(light.y()), -1.0f, 1.0f);
    const float variation = puff.Fbm(static_cast<float>(site.p.x()) / (s.clusterRadius * 4), static_cast<float>(site.p.y()) / (s.clusterRadius * 4), 3);
    // Lower and inner parts of the crown sit in its own shade.
    shift += -0.16f * std::max(dy, 0.0f) - 0.1f * (1.0f - std::min(1.0f, dx * dx + dy * dy));
    const float r = site.radius;
    // A shaded under-layer gives each bunch body before petals go on top.
    SplatEllipse(img, static_cast<float>(site.p.x()), static_cast<float>(site.p.y()), r * 0.45f, r * 0.4f,
                 hazed(Ramp(ramp, 0.15f + 0.2f * crownLight * s.lightStrength + shift)), 0.85f);
    const float area = (r / s.petalSize) * (r / s.petalSize);
    const int n = std::clamp(static_cast<int>(area * 2.4f * s.density), 6, 2500);
    petals.clear();
    // A bunch is a few rounded puffs, not one disc: bumpy outline, gaps between.
    QPointF puffs[3];
    const int nPuffs = 1 + rng.Below(3);
    for (int k = 0; k < nPuffs; ++k)
      puffs[k] = nPuffs == 1 ? QPointF(0, 0) : QPointF(rng.Bell() * r * 0.35, rng.Bell() * r * 0.3);
    for (int i = 0; i < n; ++i) {
      const QPointF pc = puffs[i % nPuffs];
      const float pr = r * (nPuffs == 1 ? 1.0f : 0.72f);
      const double a = rng.Uniform() * 2 * M_PI;
      const double d = std::pow(rng.Uniform(), 0.6) * pr;
      const QPointF rel(std::cos(a) * d, std::sin(a) * d * 0.85);
      const QPointF off = pc + rel;
      const float local = static_cast<float>((rel.x() * light.x() + rel.y() * light.y()) / pr);
      const float t = 0.5f + s.lightStrength * (0.3f * crownLight + 0.42f * local) + 0.12f * variation +
                      0.07f * static_cast<float>(rng.Bell()) + shift;
      petals.push_back({site.p + off, s.petalSize * static_cast<float>(rng.Range(0.7, 1.25)), t});
    }
    // Mostly in random order, so a bunch shows its shaded side as well as its
    // lit one; only a nudge toward lit petals lying on top.
    for (auto& pt : petals) pt.order = pt.t * 0.35f + static_cast<float>(rng.Uniform());
    std::sort(petals.begin(), petals.end(), [](const Petal& a, const Petal& b) { return a.order < b.order; });
    for (const auto& pt : petals) {
      Rgb c = Ramp(ramp, pt.t);
      c = Mix(c, c * Rgb{1.0f, 0.86f, 0.92f}, Clamp01(-variation * 1.5f));
      const Rgb hc = hazed(c);
      const float px = static_cast<float>(pt.p.x()), py = static_cast<float>(pt.p.y());
      if (florets) {
        // Five round petals about a pinker eye.
        const float turn = static_cast<float>(rng.Uniform()) * 1.2566f;
        for (int k = 0; k < 5; ++k) {
          const float a = turn + static_cast<float>(k) * 1.2566f;
          SplatEllipse(img, px + std::cos(a) * pt.size * 0.42f, py + std::sin(a) * pt.size * 0.42f, pt.size * 0.3f,
                       pt.size * 0.3f, hc, 1.0f);
        }
        if (pt.t > 0.45f) SplatEllipse(img, px, py, pt.size * 0.14f, pt.size * 0.14f, hazed(Mix(c, Hex(0xc04a6a), 0.45f)), 0.6f);
      } else {
        SplatEllipse(img, px, py, pt.size * 0.5f, pt.size * 0.42f, hc, 1.0f);
      }
    }
  };

  std::vector<char> behind(grower.sites_.size());
  for (auto& b : behind) b = rng.Chance(s.backShare);
  for (std::size_t i = 0; i < grower.sites_.size(); ++i)
    if (behind[i]) paintSite(grower.sites_[i], -0.22f);

  QPainter painter(&img);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  // Branches: lit on the side that faces the light, with bark marks on the
  // thicker wood.
  for (const auto& seg : grower.segs_) {
    const QPointF d = seg.b - seg.a;
    const double len = std::hypot(d.x(), d.y());
    if (len < 0.01) continue;
    QPointF n(-d.y() / len, d.x() / len);
    if (n.x() * light.x() + n.y() * light.y() < 0) n = -n;
    const double ha = std::max(seg.wa * 0.5, 0.35), hb = std::max(seg.wb * 0.5, 0.3);
    QPolygonF poly;
    poly << seg.a + n * ha << seg.b + n * hb << seg.b - n * hb << seg.a - n * ha;
    const Rgb mid = Mix(s.barkDark, s.barkLight, 0.45f);
    if (seg.wa > 2.5f) {
      QLinearGradient g(seg.a + n * ha, seg.a - n * ha);
      g.setColorAt(0.0, ToQColor(hazed(s.barkLight)));
      g.setColorAt(0.3, ToQColor(hazed(mid)));
      g.setColorAt(0.75, ToQColor(hazed(s.barkDark)));
      g.setColorAt(1.0, ToQColor(hazed(Mix(s.barkDark, mid, 0.3f))));
      painter.setBrush(g);
    } else {
      painter.setBrush(ToQColor(hazed(Mix(s.barkDark, mid, 0.4f)), seg.wa < 0.8f ? 0.7f : 1.0f));
    }
    painter.drawPolygon(poly);
    painter.drawEllipse(seg.b, hb, hb);
    if (seg.wa > 7.0f) {
      // Horizontal lenticel bands and pale lichen flecks of cherry bark.
      const int marks = static_cast<int>(len / 3.0);
      for (int i = 0; i < marks; ++i) {
        const double t = rng.Uniform();
        const double across = rng.Range(-0.8, 0.8);
        const QPointF c = seg.a + d * t + n * (across * (ha + (hb - ha) * t));
        const double half = rng.Range(0.12, 0.35) * seg.wa;
        const QPointF e = n * half;
        const bool pale = rng.Chance(0.3);
        painter.setPen(QPen(ToQColor(hazed(pale ? Mix(s.barkLight, Hex(0xb8b4a0), 0.5f) : s.barkDark), pale ? 0.35f : 0.6f),
                            rng.Range(0.8, 1.8), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c - e * 0.5, c + e * 0.5);
      }
      painter.setPen(Qt::NoPen);
    }
  }

  painter.end();

  for (std::size_t i = 0; i < grower.sites_.size(); ++i)
    if (!behind[i]) paintSite(grower.sites_[i], 0.0f);

  // Some twigs cross in front of the blossom: thin dark lines through it,
  // which is what makes a crown read as a tree rather than a cloud.
  QPainter twigs(&img);
  twigs.setRenderHint(QPainter::Antialiasing, true);
  const Rgb twigColour = hazed(Mix(s.barkDark, s.barkLight, 0.25f));
  for (const auto& seg : grower.segs_) {
    if (seg.wa > 3.0f || seg.wa < 0.6f || !rng.Chance(0.12)) continue;
    twigs.setPen(QPen(ToQColor(twigColour, 0.5f), seg.wa * 0.7, Qt::SolidLine, Qt::RoundCap));
    twigs.drawLine(seg.a, seg.b);
  }
}

}  // namespace orrin::painter
