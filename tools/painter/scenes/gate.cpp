/*
 * Draws a red gate from a few measurements with one painter, in an order that lets later parts
 * hide the joints of earlier ones: pillars and footings, tie beam, post, lintel, then the dark cap
 * and its shadow. Heights hang from the frame's top by fixed pixel offsets, while the pillars'
 * spacing and thickness follow the frame. The red pieces are also appended to the caller's path;
 * the footings and cap are left out.
 */
#include "tools/painter/scenes/gate.h"

#include <QLinearGradient>
#include <QPainter>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {
namespace {

// Cylinder shading across a vertical member lit from the left.
QLinearGradient RoundShade(float x0, float x1, Rgb light, Rgb mid, Rgb dark) {
  // The gradient lies in image coordinates and varies only across x, so x0 and x1 must be the
  // member's own edges.
  QLinearGradient g(x0, 0, x1, 0);
  g.setColorAt(0.0, ToQColor(mid));
  g.setColorAt(0.28, ToQColor(light));
  g.setColorAt(0.65, ToQColor(mid));
  g.setColorAt(1.0, ToQColor(dark));
  return g;
}

}  // namespace

void PaintGate(QImage& img, const GateFrame& f, QPainterPath& gateShape) {
  const Rgb red = Hex(0xc23b22), redLight = Hex(0xe8623a), redDark = Hex(0x6a1a12);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  const float top = f.top;

  // Pillars lean inward a little, as the old builders set them.
  for (int side = -1; side <= 1; side += 2) {
    const float footX = f.centreX + side * f.span * 0.5f;
    // Both heads move 8 px toward the centre: with the default frame the feet stand at 425 and
    // 695, the heads at 433 and 687.
    const float headX = footX - side * 8.0f;
    QPainterPath pillar;
    pillar.moveTo(footX - f.pillar * 0.5f, f.foot);
    pillar.lineTo(headX - f.pillar * 0.42f, top + 30);
    pillar.lineTo(headX + f.pillar * 0.42f, top + 30);
    pillar.lineTo(footX + f.pillar * 0.5f, f.foot);
    pillar.closeSubpath();
    p.setBrush(RoundShade(footX - f.pillar * 0.5f, footX + f.pillar * 0.5f, redLight, red, redDark));
    p.drawPath(pillar);
    gateShape.addPath(pillar);
    // Black-lacquered footing.
    QPainterPath foot;
    foot.addRoundedRect(QRectF(footX - f.pillar * 0.62f, f.foot - 34, f.pillar * 1.24f, 36), 3, 3);
    p.setBrush(RoundShade(footX - f.pillar * 0.62f, footX + f.pillar * 0.62f, Hex(0x4a4440), Hex(0x222020), Hex(0x0c0b0b)));
    p.drawPath(foot);
  }

  // Tie beam through both pillars, with its ends showing.
  const float tieY = top + 92;
  QPainterPath tie;
  tie.addRect(QRectF(f.centreX - f.span * 0.5f - 40, tieY, f.span + 80, 20));
  QLinearGradient tg(0, tieY, 0, tieY + 20);
  tg.setColorAt(0.0, ToQColor(redLight));
  tg.setColorAt(0.4, ToQColor(red));
  tg.setColorAt(1.0, ToQColor(redDark));
  p.setBrush(tg);
  p.drawPath(tie);
  gateShape.addPath(tie);
  // Short post between the beams.
  QPainterPath post;
  // The post starts at top + 36 because the lintel's underside reaches about top + 36.1 at the
  // middle, so no gap shows.
  post.addRect(QRectF(f.centreX - 11, top + 36, 22, tieY - top - 36));
  p.setBrush(RoundShade(f.centreX - 11, f.centreX + 11, redLight, red, redDark));
  p.drawPath(post);
  gateShape.addPath(post);

  // Upper lintel: a red beam under a dark cap whose ends sweep upward.
  auto sweep = [&](float thickness, float rise, float overhang, float y) {
    QPainterPath b;
    const float l = f.centreX - f.span * 0.5f - overhang, r = f.centreX + f.span * 0.5f + overhang;
    b.moveTo(l, y - rise);
    // At its middle a quadratic curve has gone only halfway to its control point, so it hangs
    // 0.675 of the rise below the ends: 13.5 px for the cap's rise of 20.
    b.quadTo(f.centreX, y + rise * 0.35f, r, y - rise);
    b.lineTo(r - 6, y - rise + thickness);
    b.quadTo(f.centreX, y + rise * 0.35f + thickness, l + 6, y - rise + thickness);
    b.closeSubpath();
    return b;
  };
  const QPainterPath lintel = sweep(26, 12, 62, top + 14);
  QLinearGradient lg(0, top, 0, top + 44);
  lg.setColorAt(0.0, ToQColor(redLight));
  lg.setColorAt(0.5, ToQColor(red));
  lg.setColorAt(1.0, ToQColor(redDark));
  p.setBrush(lg);
  p.drawPath(lintel);
  gateShape.addPath(lintel);
  const QPainterPath cap = sweep(13, 20, 78, top);
  QLinearGradient cg(0, top - 24, 0, top + 10);
  cg.setColorAt(0.0, ToQColor(Hex(0x4c4848)));
  cg.setColorAt(0.5, ToQColor(Hex(0x1c1a1a)));
  cg.setColorAt(1.0, ToQColor(Hex(0x0a0909)));
  p.setBrush(cg);
  p.drawPath(cap);
  // Shadow the cap throws on the lintel.
  p.setBrush(QColor(40, 0, 0, 70));
  // Same rise and y as the lintel, so the band follows its upper edge; the overhang is 2 px
  // shorter to stay inside the ends.
  p.drawPath(sweep(6, 12, 60, top + 14));
}

}  // namespace orrin::painter
