#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

struct SkyStyle {
  Rgb zenith, middle, horizon;  // top of the picture, halfway, the horizon line
  float horizonY = 400;         // px
  float middleAt = 0.55f;       // where `middle` sits between top and horizon
  Rgb cloudLight{1, 1, 1}, cloudShadow{0.7f, 0.7f, 0.78f};
  float cloudCover = 0.4f;      // 0 clear .. 1 overcast
  float cloudScale = 320;       // px per noise unit across
  float cloudFlatness = 0.3f;   // vertical squash of cloud shapes
  float cloudSoftness = 0.35f;
  QPointF sun{700, 300};        // where the light comes from (may lie off-picture)
  Rgb sunColor{1, 0.95f, 0.8f};
  float sunGlow = 0.5f;         // strength of the halo
  float sunRadius = 220;        // halo reach, px
  float sunDisc = 0;            // radius of a visible disc, 0 for none
};

void PaintSky(QImage& img, const SkyStyle& style, uint64_t seed);

}  // namespace orrin::painter
