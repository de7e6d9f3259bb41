#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// Five tones of one blossom colour, from the crown's shaded hollows to the
// petals catching the light.
struct BlossomPalette {
  Rgb deep, shade, mid, lit, highlight;
};

struct TreeStyle {
  float height = 300;        // from the foot of the trunk to the crown's top, px
  float crownWidth = 420;    // overall spread, px
  float crownOffset = 0;     // px the crown's centre sits right of the trunk's foot
  float maxStretch = 1.5f;   // how far the grown shape may be widened to reach crownWidth
  float trunkWidth = 22;     // at the foot, px
  float trunkShare = 0.32f;  // share of the height below the first fork
  float lean = 0;            // radians, positive leans right
  int depth = 6;             // branching levels above the trunk
  float clusterRadius = 14;  // px, one bunch of blossom
  float petalSize = 2.4f;    // px
  float density = 1.0f;      // petals per bunch, relative
  float fullness = 1.0f;     // bunches along twigs, relative
  float droop = 0;           // weeping habit, 0 for none
  float lightAngle = -0.7f;  // direction toward the light, radians clockwise from straight up
  float lightStrength = 1.0f;
  Rgb barkLight = Hex(0x6b5a52), barkDark = Hex(0x231a18);
  BlossomPalette blossom{Hex(0x8a6074), Hex(0xc898ac), Hex(0xebc2cf), Hex(0xf9e2e9), Hex(0xfffafa)};
  Rgb haze{};
  float hazeAmount = 0;      // 0 near, toward 1 lost in the air
  float backShare = 0.35f;   // bunches painted behind the branches
};

// Paints one cherry tree in blossom standing at `base` (foot of the trunk).
void PaintCherryTree(QImage& img, QPointF base, const TreeStyle& style, uint64_t seed);

}  // namespace orrin::painter
