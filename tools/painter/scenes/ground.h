#pragma once

#include <QImage>
#include <QRectF>
#include <cstdint>
#include <functional>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// Level ground running away to `horizonY`, painted per pixel between top and
// bottom (rows), with patches that grow larger toward the viewer.
struct MeadowStyle {
  float horizonY = 400;
  int top = 400, bottom = 768;
  Rgb far, near;                 // grass colour at the horizon and at the bottom
  Rgb dark, light;               // mottling
  float mottle = 0.35f;
  Rgb haze;
  float hazeAmount = 0.3f;       // at the horizon
  Rgb petal{0.98f, 0.85f, 0.9f}; // drifts of fallen petals
  float petalCover = 0;
  std::function<float(float x, float y)> shadow;  // 0 lit .. 1 in shade
};
void PaintMeadow(QImage& img, const MeadowStyle& style, uint64_t seed);

// Blades of grass stroked in the foreground, tinted by what lies beneath.
void PaintGrassBlades(QImage& img, QRectF area, int count, float lengthTop, float lengthBottom, Rgb dark, Rgb light,
                      uint64_t seed, const std::function<float(float x, float y)>& density = {});

// Fallen (or floating) petals: small pale ellipses, flattened by perspective.
struct PetalScatter {
  QRectF area;
  int count = 1000;
  float sizeTop = 1.5f, sizeBottom = 5;  // px
  Rgb light{1, 0.92f, 0.94f}, shade{0.86f, 0.62f, 0.7f};
  float alpha = 0.9f;
  float flatten = 0.5f;
  std::function<float(float x, float y)> density;  // keep probability, 0..1
};
void ScatterPetals(QImage& img, const PetalScatter& style, uint64_t seed);

}  // namespace orrin::painter
