/*
 * Builds the caption as one outline path and fills it repeatedly, from soft shadow to pale face,
 * so the order of the fills matters.
 */
#include "tools/painter/scenes/caption.h"

#include <QPainter>

#include "tools/painter/lettering.h"

namespace orrin::painter {

void PaintCaption(QImage& img, std::string_view text, CaptionCorner corner) {
  constexpr double kCapHeight = 16.0;
  constexpr double kMargin = 26.0;
  const double width = TextWidth(text, kCapHeight);
  const double x = corner == CaptionCorner::kBottomLeft ? kMargin : img.width() - kMargin - width;
  // This is the baseline, 22 pixels above the bottom edge; descenders reach below it.
  const double y = img.height() - kMargin + 4.0;
  const QPainterPath path = TextPath(text, kCapHeight).translated(x, y);

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  // A soft shadow: the outline spread a little in several faint layers.
  p.setBrush(QColor(0, 0, 0, 52));
  // The distance test drops offsets of 3, leaving 16 overlapping fills that lean down and right.
  for (int dy = -1; dy <= 3; ++dy)
    for (int dx = -1; dx <= 3; ++dx)
      if (dx * dx + dy * dy <= 8) p.drawPath(path.translated(dx * 0.8 + 0.6, dy * 0.8 + 0.6));
  p.setBrush(QColor(20, 12, 16, 150));
  p.drawPath(path.translated(1.2, 1.2));
  p.setBrush(QColor(252, 246, 238));
  p.drawPath(path);
}

}  // namespace orrin::painter
