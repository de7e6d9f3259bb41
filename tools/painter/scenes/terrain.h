#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// One layer of land seen against what lies behind it: a far mountain range,
// a wooded hill, a grassy bank. Painted per pixel below its skyline.
struct RidgeStyle {
  float baseY = 400;       // mean height of the skyline, px from the top
  float amplitude = 60;    // how far the skyline rises above/below baseY
  float scale = 300;       // px per noise unit along the skyline
  int octaves = 5;
  float sharpness = 0.3f;  // 0 rounded hills .. 1 craggy crests
  float bottomY = 768;     // last row painted
  Rgb top, bottom;         // colour near the skyline and lower down
  float gradientDepth = 200;
  // Mottling of woods or rock.
  Rgb textureDark, textureLight;
  float textureAmount = 0.3f;
  float textureScale = 8;
  float textureStretch = 0.8f;  // vertical size of the mottling relative to across
  // Patches of blossom among the woods.
  Rgb blossom;
  float blossomAmount = 0;
  float blossomScale = 40;
  // Relief lit from the side the light comes from (-1 left .. 1 right).
  float lightX = -0.5f;
  float relief = 0.25f;
  Rgb haze;
  float hazeAmount = 0;     // at the skyline
  float valleyMist = 0;     // extra haze toward the layer's foot
  std::function<float(float x)> shape;  // optional extra skyline offset, px
};

// Paints the ridge; returns its skyline (row per column) for placing things on it.
std::vector<float> PaintRidge(QImage& img, const RidgeStyle& style, uint64_t seed);

}  // namespace orrin::painter
