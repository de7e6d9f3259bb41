#pragma once

#include <QImage>
#include <QPainterPath>

#include "tools/painter/scenes/canvas.h"

namespace orrin::painter {

// Antialiased coverage of a shape, one byte per pixel (0 outside, 255 inside).
QImage MaskOf(const QPainterPath& shape, QSize size);

// Like ShadeRows, but only inside the mask and blended at its soft edge.
template <class F>
void ShadeWithin(QImage& img, const QImage& mask, F&& f) {
  const int w = img.width();
  for (int y = 0; y < img.height(); ++y) {
    const uchar* m = mask.constScanLine(y);
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (m[x] == 0) continue;
      const Rgb before = ReadPixel(line[x]);
      Rgb c = before;
      f(x, y, c);
      line[x] = WritePixel(Mix(before, c, static_cast<float>(m[x]) / 255.0f), x, y);
    }
  }
}

}  // namespace orrin::painter
