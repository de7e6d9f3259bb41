/*
 * Fills a path in white on a transparent image, so that converting to Alpha8 keeps just the
 * shape's antialiased coverage.
 */
#include "tools/painter/scenes/mask.h"

#include <QPainter>

namespace orrin::painter {

QImage MaskOf(const QPainterPath& shape, QSize size) {
  QImage argb(size, QImage::Format_ARGB32_Premultiplied);
  argb.fill(Qt::transparent);
  {
    QPainter p(&argb);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(shape, Qt::white);
  }
  return argb.convertToFormat(QImage::Format_Alpha8);
}

}  // namespace orrin::painter
