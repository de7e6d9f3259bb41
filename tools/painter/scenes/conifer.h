#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// A tall evergreen (cedar, cypress): tiers of drooping needle sprays round a
// straight trunk, lit from one side.
struct ConiferStyle {
  float height = 200, width = 60;
  Rgb dark = Hex(0x0f1a13), mid = Hex(0x243a2a), light = Hex(0x4c6a4a);
  float lightX = -0.7f;  // -1 lit from the left .. 1 from the right
  Rgb haze;
  float hazeAmount = 0;
};

void PaintConifer(QImage& img, QPointF base, const ConiferStyle& style, uint64_t seed);

// A wood of such trees standing in rows from `farY` to `nearY`, hazier the
// further back; fills the gaps below with dark undergrowth.
struct ConiferWoodStyle {
  float farY = 300, nearY = 460;   // foot of the back and the front row
  float farHeight = 120, nearHeight = 260;
  int rows = 4;
  float spacing = 0.35f;           // between trunks, relative to height
  ConiferStyle tree;
  Rgb haze;
  float farHaze = 0.6f, nearHaze = 0.1f;
};
void PaintConiferWood(QImage& img, const ConiferWoodStyle& style, uint64_t seed);

}  // namespace orrin::painter
