#pragma once

#include <QImage>
#include <cmath>

#include "tools/painter/scenes/canvas.h"

namespace orrin::painter {

// Blends a small antialiased ellipse straight into the pixels. Much quicker
// than QPainter for the hundreds of thousands of petals a picture holds.
// Do not call while a QPainter is active on the same image.
inline void SplatEllipse(QImage& img, float cx, float cy, float rx, float ry, Rgb colour, float alpha) {
  rx = std::max(rx, 0.3f);
  ry = std::max(ry, 0.3f);
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx - 1)));
  const int x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(cx + rx + 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry - 1)));
  const int y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(cy + ry + 1)));
  if (x0 > x1 || y0 > y1) return;
  const float rmin = std::min(rx, ry);
  // Tiny shapes cover less than a pixel: fade them instead of growing them.
  const float sizeFade = std::min(1.0f, rx * ry * 4.0f);
  const int cr = static_cast<int>(Clamp01(colour.r) * 255.0f + 0.5f);
  const int cg = static_cast<int>(Clamp01(colour.g) * 255.0f + 0.5f);
  const int cb = static_cast<int>(Clamp01(colour.b) * 255.0f + 0.5f);
  for (int y = y0; y <= y1; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
    for (int x = x0; x <= x1; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float cover = Clamp01((1.0f - d) * rmin + 0.5f) * alpha * sizeFade;
      if (cover <= 0.0f) continue;
      const int a = static_cast<int>(cover * 256.0f);
      const QRgb p = line[x];
      line[x] = qRgb(qRed(p) + (((cr - qRed(p)) * a) >> 8), qGreen(p) + (((cg - qGreen(p)) * a) >> 8),
                     qBlue(p) + (((cb - qBlue(p)) * a) >> 8));
    }
  }
}

}  // namespace orrin::painter
