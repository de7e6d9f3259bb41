/*
 * Builds a lantern's silhouette from stacked boxes, a curved cap and a round knob, all sized as
 * fractions of the height h. The window is only added to the caller's path, not cut from the
 * returned outline.
 */
#include "tools/painter/scenes/stone_lantern.h"

#include <QRectF>

namespace orrin::painter {

QPainterPath StoneLantern(QPointF foot, float h, QPainterPath& window) {
  const float x = static_cast<float>(foot.x()), y = static_cast<float>(foot.y());
  auto box = [&](float w, float y0, float y1) {
    QPainterPath p;
    // y0 and y1 count upward from the foot while rows count downward, so y1 gives the top edge.
    p.addRect(QRectF(x - w * h * 0.5f, y - y1 * h, w * h, (y1 - y0) * h));
    return p;
  };
  QPainterPath shape;
  shape.addPath(box(0.5f, 0.0f, 0.08f));
  shape.addPath(box(0.36f, 0.08f, 0.14f));
  shape.addPath(box(0.16f, 0.14f, 0.5f));
  shape.addPath(box(0.4f, 0.5f, 0.56f));
  shape.addPath(box(0.3f, 0.56f, 0.76f));
  QPainterPath cap;
  cap.moveTo(x - 0.36f * h, y - 0.76f * h);
  cap.quadTo(x - 0.2f * h, y - 0.8f * h, x - 0.12f * h, y - 0.9f * h);
  cap.lineTo(x + 0.12f * h, y - 0.9f * h);
  cap.quadTo(x + 0.2f * h, y - 0.8f * h, x + 0.36f * h, y - 0.76f * h);
  cap.lineTo(x + 0.38f * h, y - 0.73f * h);
  cap.lineTo(x - 0.38f * h, y - 0.73f * h);
  cap.closeSubpath();
  shape.addPath(cap);
  shape.addEllipse(QPointF(x, y - 0.94f * h), 0.06f * h, 0.06f * h);
  window.addRect(QRectF(x - 0.08f * h, y - 0.72f * h, 0.16f * h, 0.12f * h));
  // Neighbouring parts touch or overlap; this merges them into one outline.
  return shape.simplified();
}

}  // namespace orrin::painter
