#pragma once

#include <QImage>
#include <QRgb>
#include <cmath>

#include "tools/painter/scenes/color.h"
#include "tools/painter/scenes/rng.h"

namespace orrin::painter {

inline Rgb ReadPixel(QRgb p) {
  return {static_cast<float>(qRed(p)) / 255.0f, static_cast<float>(qGreen(p)) / 255.0f,
          static_cast<float>(qBlue(p)) / 255.0f};
}

// Writes with a little per-pixel dither so smooth skies do not step.
inline QRgb WritePixel(Rgb c, int x, int y) {
  const float d = HashUnit(x, y, 77u);
  auto q = [d](float v) { return static_cast<int>(std::clamp(v * 255.0f + d, 0.0f, 255.0f)); };
  return qRgb(q(c.r), q(c.g), q(c.b));
}

inline QImage NewCanvas(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::black);
  return img;
}

// Runs f(x, y, colour&) over rows [y0, y1) of the canvas, reading and writing
// every pixel: the per-pixel brush for skies, hills, water and mist.
template <class F>
void ShadeRows(QImage& img, int y0, int y1, F&& f) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, img.height());
  const int w = img.width();
  for (int y = y0; y < y1; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      Rgb c = ReadPixel(line[x]);
      f(x, y, c);
      line[x] = WritePixel(c, x, y);
    }
  }
}

inline Rgb SamplePixel(const QImage& img, float x, float y) {
  const int w = img.width(), h = img.height();
  const int xi = std::clamp(static_cast<int>(std::floor(x)), 0, w - 2);
  const int yi = std::clamp(static_cast<int>(std::floor(y)), 0, h - 2);
  const float fx = Clamp01(x - xi), fy = Clamp01(y - yi);
  auto at = [&](int px, int py) { return ReadPixel(reinterpret_cast<const QRgb*>(img.constScanLine(py))[px]); };
  return Mix(Mix(at(xi, yi), at(xi + 1, yi), fx), Mix(at(xi, yi + 1), at(xi + 1, yi + 1), fx), fy);
}

}  // namespace orrin::painter
